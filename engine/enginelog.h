#pragma once
#include <string>

namespace Vessin {

// Appends lines to one log file of the game folder, opening and closing it for every write through
// the folder's gate, so only a regular file beneath the folder is written: a link leading out (to
// a user's file, or to /dev/stdout: the engine's lines are on its standard output already), a
// folder, a named pipe or a device is reported once, with the path, and its lines are dropped
// until it opens again. A log that cannot be opened for another reason drops the line silently.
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
    void Append(const std::string& line);

    std::string mFileName;
    bool mRefusalReported = false;
};

} // namespace Vessin
