/*
 * A modal file browser. Open and Save reset the state and list the start folder. Draw, called
 * every pass while shown, opens the popup once and shows the folder, its entries and a name field,
 * and on OK, Enter or Cancel it ends through Finish. Finish records the path, closes the dialog
 * and calls the caller's function only for a non-empty path.
 */
#include "editor/filedialog.h"

#include "engine/engine.h"
#include "engine/files/filesystem.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace Vessin {

namespace fs = std::filesystem;

namespace {

// The resource folder as the file system holds it, as an absolute path.
fs::path StartFolder()
{
    std::error_code error;
    fs::path start = "resource";
    if (gEngine && gEngine->mFileSystem && gEngine->mFileSystem->mRoot)
        start = gEngine->mFileSystem->mRoot->fullPath;
    // On failure the unnormalised start path is returned rather than throwing.
    fs::path absolute = fs::absolute(start, error);
    return error ? start : absolute.lexically_normal();
}

bool AnyKeyHeld()
{
    const ImGuiIO& io = ImGui::GetIO();
    for (bool down : io.KeysDown)
        if (down)
            return true;
    return io.KeyCtrl || io.KeyShift || io.KeyAlt || io.KeySuper;
}

} // namespace

void FileDialog::Open(Chosen chosen)
{
    Show(Mode::Open, std::move(chosen));
}

void FileDialog::Save(Chosen chosen)
{
    Show(Mode::Save, std::move(chosen));
}

void FileDialog::Show(Mode mode, Chosen chosen)
{
    mMode = mode;
    mChosen = std::move(chosen);
    mPopupOpened = false;
    mNameFocused = false;
    // Every call starts over in the resource folder, not in the folder last browsed.
    mFolder = StartFolder();
    mEntries = ListFolder(mFolder);
    mName[0] = '\0';
}

std::vector<FileDialog::Entry> FileDialog::ListFolder(const fs::path& folder)
{
    std::vector<Entry> entries;
    std::error_code error;
    // An unreadable folder or a failing step ends the listing with what was read; an entry whose
    // type cannot be read is listed as a file.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return a.name < b.name;
    });
    return entries;
}

std::string FileDialog::ChosenPath(const fs::path& folder, const std::string& name, Mode mode)
{
    // Example: folder /work/resource/scenes, name level, Save, working directory /work gives
    // resource/scenes/level.txt; a path outside /work, whose relative form starts with .., stays
    // absolute.
    fs::path path = (folder / name).lexically_normal();
    if (mode == Mode::Save && !path.has_extension())
        path += std::string(".") + kDefaultExtension;
    std::error_code error;
    const fs::path base = fs::current_path(error);
    if (!error && path.is_absolute()) {
        fs::path relative = path.lexically_relative(base);
        if (!relative.empty() && *relative.begin() != "..")
            return relative.string();
    }
    return path.string();
}

void FileDialog::Draw()
{
    if (mMode == Mode::Closed || !ImGui::GetCurrentContext())
        return;
    if (!mPopupOpened) {
        // The popup is opened only once; BeginPopupModal must then be called every pass for it to
        // stay open.
        ImGui::OpenPopup(kTitle);
        mPopupOpened = true;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x * 0.5f, viewport->WorkSize.y * 0.6f),
                             ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal(kTitle, nullptr)) {
        // Closed by the library (the window went away): nothing was chosen.
        Finish("");
        return;
    }
    ImGui::TextWrapped("%s", mFolder.string().c_str());
    DrawEntries();
    // The name field takes the keyboard once the keys that opened the dialog are let go, so
    // that a held S of Ctrl+Shift+S does not type itself into the name; Enter in it confirms.
    if (!mNameFocused && !AnyKeyHeld()) {
        ImGui::SetKeyboardFocusHere();
        mNameFocused = true;
    }
    const bool entered =
        ImGui::InputText("File name", mName, sizeof(mName), ImGuiInputTextFlags_EnterReturnsTrue);
    // An empty name confirms nothing, so the dialog stays.
    const bool ok = (ImGui::Button(kOkLabel) || entered) && mName[0] != '\0';
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel");
    if (ok || cancel) {
        ImGui::CloseCurrentPopup();
        Finish(ok ? ChosenPath(mFolder, mName, mMode) : std::string());
    }
    ImGui::EndPopup();
}

void FileDialog::DrawEntries()
{
    const float listHeight =
        ImGui::GetContentRegionAvail().y - 2.0f * ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("Entries", ImVec2(0.0f, std::max(listHeight, 60.0f)), true);
    fs::path next;
    // A folder click is only noted and applied after the loop, since the listing it rebuilds is
    // being iterated.
    if (ImGui::Selectable("[..]") && mFolder.has_parent_path())
        next = mFolder.parent_path();
    for (const Entry& entry : mEntries) {
        const std::string label = entry.isFolder ? "[" + entry.name + "]" : entry.name;
        if (!ImGui::Selectable(label.c_str(), !entry.isFolder && entry.name == mName))
            continue;
        if (entry.isFolder)
            next = mFolder / entry.name;
        else
            std::snprintf(mName, sizeof(mName), "%s", entry.name.c_str());
    }
    ImGui::EndChild();
    if (!next.empty()) {
        mFolder = next;
        mEntries = ListFolder(mFolder);
    }
}

void FileDialog::Finish(const std::string& path)
{
    (mMode == Mode::Open ? mLastOpenPath : mLastSavePath) = path;
    mMode = Mode::Closed;
    // The function is taken out and the dialog closed before it runs, so it may open a new dialog
    // without that being cleared.
    Chosen chosen = std::move(mChosen);
    mChosen = nullptr;
    if (chosen && !path.empty())
        chosen(path);
}

} // namespace Vessin
