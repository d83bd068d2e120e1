#pragma once
#include <string>

namespace Vessin {

// Appends lines to one log file, opening and closing it for every write. A log that cannot be
// opened drops the line; one whose path is not a regular file (a named pipe, a folder) is never
// waited on: that is reported once, with the path, and its lines are dropped until it is a file.
class EngineLog {
public:
    EngineLog() = default;
    explicit EngineLog(std::string fileName);

    // Appends the wide text and a newline; each character is written as the byte it holds (the
    // reports widen their text byte by byte).
    void WriteLine(const std::wstring& text);
    // Appends the narrow text and a newline.
    void AppendLine(const std::string& text);

    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& fileName) { mFileName = fileName; }

private:
    void CreateFolder() const;
    void Append(const std::string& line);

    std::string mFileName;
    bool mRefusalReported = false;
};

} // namespace Vessin
