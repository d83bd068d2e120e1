#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class ProcessSpawner;

// Opens files in an external text editor: the first of a few known editors found on PATH, or
// else the desktop's opener.
class ExternalEditorLauncher {
public:
    // The editors looked for, most wanted first.
    static const std::vector<std::string> kTextEditors;

    // Starts programs on the system.
    ExternalEditorLauncher();
    // Starts programs through the given spawner, which must outlive the launcher.
    explicit ExternalEditorLauncher(ProcessSpawner& spawner);
    ~ExternalEditorLauncher();
    ExternalEditorLauncher(const ExternalEditorLauncher&) = delete;
    ExternalEditorLauncher& operator=(const ExternalEditorLauncher&) = delete;

    // Looks for the preferred and the fallback editor.
    void Probe();
    // Opens the file in the preferred editor, or else in the fallback; false when neither starts.
    bool OpenFile(const std::string& path);

    std::string preferred;
    std::string fallback = "xdg-open";
    bool preferredFound = false;

private:
    std::unique_ptr<ProcessSpawner> mOwnedSpawner;
    ProcessSpawner* mSpawner;
    std::string mPreferredPath;
    std::string mFallbackPath;
};

} // namespace Vessin
