#pragma once
#include <fstream>
#include <string>

namespace Vessin {

// Appends lines to one log file, opening and closing it for every write.
class EngineLog {
public:
    EngineLog() = default;
    explicit EngineLog(std::string fileName);

    // Appends the wide text and a newline.
    void WriteLine(const std::wstring& text);
    // Appends the narrow text and a newline.
    void AppendLine(const std::string& text);

    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& fileName) { mFileName = fileName; }

private:
    void CreateFolder() const;

    std::ofstream mNarrow;
    std::wofstream mWide;
    std::string mFileName;
};

} // namespace Vessin
