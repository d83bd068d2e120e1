/*
 * Finds an editor program once and later starts it on a file. Probe clears the previous results,
 * looks up the fallback opener, then tries kTextEditors in order and keeps the first found with
 * its resolved path. OpenFile only reads those results, so until Probe runs every call returns
 * false. The default constructor owns a POSIX spawner; the other borrows the caller's.
 */
#include "engine/files/externaleditorlauncher.h"

#include "platform/posixprocessspawner.h"

#include <iostream>

namespace Vessin {

const std::vector<std::string> ExternalEditorLauncher::kTextEditors = {
    "code", "gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "geany",
};

namespace {

std::string EditorList()
{
    // Joins the names with ", ", e.g. "code, gnome-text-editor, gedit", for the not-found message.
    std::string list;
    for (const std::string& name : ExternalEditorLauncher::kTextEditors)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

} // namespace

ExternalEditorLauncher::ExternalEditorLauncher()
    : mOwnedSpawner(std::make_unique<PosixProcessSpawner>()), mSpawner(mOwnedSpawner.get())
{
}

ExternalEditorLauncher::ExternalEditorLauncher(ProcessSpawner& spawner) : mSpawner(&spawner) {}

ExternalEditorLauncher::~ExternalEditorLauncher() = default;

void ExternalEditorLauncher::Probe()
{
    // Reset first, so a second Probe never keeps a result of the first.
    preferred.clear();
    fallback = "xdg-open";
    preferredFound = false;
    mPreferredPath.clear();

    mFallbackPath = mSpawner->FindExecutable(fallback);
    if (!mFallbackPath.empty())
        std::cout << "[Engine][Launcher] Successfully Found : " << fallback << std::endl;
    else
        std::cout << "[Engine][Launcher] " << fallback << " NOT Found !" << std::endl;

    // The first hit wins; when none is found, mPreferredPath is left empty.
    for (const std::string& name : kTextEditors) {
        mPreferredPath = mSpawner->FindExecutable(name);
        if (!mPreferredPath.empty()) {
            preferred = name;
            preferredFound = true;
            break;
        }
    }
    if (preferredFound)
        std::cout << "[Engine][Launcher] Successfully Found : " << preferred << std::endl;
    else
        std::cout << "[Engine][Launcher] " << EditorList() << " NOT Found !" << std::endl;
}

bool ExternalEditorLauncher::OpenFile(const std::string& path)
{
    // Path and name are picked by the same flag, so the name passed always matches the program
    // started.
    const std::string& program = preferredFound ? mPreferredPath : mFallbackPath;
    const std::string& name = preferredFound ? preferred : fallback;
    if (program.empty() || path.empty())
        return false;
    // A path starting with '-' would be read as an option.
    std::string argument = path.front() == '-' ? "./" + path : path;
    return mSpawner->Spawn(program, {name, argument});
}

} // namespace Vessin
