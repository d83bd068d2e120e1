#pragma once
#include <string>

namespace Vessin {

// Appends lines to one log file of the game folder, opening and closing it for every write through
// the folder's gate, so only a regular file beneath the folder is written. A log that cannot be
// written (a link leading out, a folder, a named pipe or a device in its place, a folder on its
// path that is a file, no permission) is reported once, with the path and the reason, and until
// it is written again its lines go where its fallback says.
class EngineLog {
public:
    // Where a line goes while the file cannot be written.
    enum class Fallback {
        Drop, // its lines are shown on the console already
        StandardError
    };

    EngineLog() = default;
    explicit EngineLog(std::string fileName, Fallback fallback = Fallback::Drop);

    // Appends the wide text and a newline; each character is written as the byte it holds (the
    // reports widen their text byte by byte).
    void WriteLine(const std::wstring& text);
    // Appends the narrow text and a newline.
    void AppendLine(const std::string& text);

    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& fileName) { mFileName = fileName; }

private:
    void Append(const std::string& line);
    // False with the reason when the line could not be written to the file.
    bool Write(const std::string& line, std::string& error) const;

    std::string mFileName;
    Fallback mFallback = Fallback::Drop;
    bool mRefusalReported = false;
};

} // namespace Vessin
