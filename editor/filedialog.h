#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vessin {

// The editor's Open and Save dialogs: a modal file browser drawn with the GUI over the next
// passes, starting in the resource folder. The chosen path is handed to the caller's function
// when the user confirms; a cancel hands nothing. It never changes the working directory.
class FileDialog {
public:
    using Chosen = std::function<void(const std::string& path)>;
    enum class Mode { Closed, Open, Save };

    // One line of the browser.
    struct Entry {
        std::string name;
        bool isFolder;
    };

    // Shows the dialog from the next Draw on; a dialog already shown is replaced.
    void Open(Chosen chosen);
    void Save(Chosen chosen);
    // Draws the dialog while it is shown.
    void Draw();
    bool IsShown() const { return mMode != Mode::Closed; }

    // The folder's entries, folders first, each group in name order; empty when it cannot be read.
    static std::vector<Entry> ListFolder(const std::filesystem::path& folder);
    // The path the dialog hands over for a name typed in the folder: relative to the working
    // directory when it lies below it; a save without an extension gets the default one.
    static std::string ChosenPath(const std::filesystem::path& folder, const std::string& name,
                                  Mode mode);

    static constexpr const char* kTitle = "Title.";
    static constexpr const char* kOkLabel = "Okay.";
    static constexpr const char* kDefaultExtension = "txt";

    std::string mLastOpenPath;
    std::string mLastSavePath;

private:
    void Show(Mode mode, Chosen chosen);
    void DrawEntries();
    void Finish(const std::string& path);

    Mode mMode = Mode::Closed;
    bool mPopupOpened = false;
    bool mNameFocused = false;
    Chosen mChosen;
    std::filesystem::path mFolder;
    std::vector<Entry> mEntries;
    char mName[256] = {};
};

} // namespace Vessin
