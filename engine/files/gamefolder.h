#pragma once
#include <string>

namespace Vessin {

// Who chose a path: a game (its scripts, its data files, the engine's own files in its folder),
// or a person in one of the editor's file dialogs, who may pick any file.
enum class Reach { GameFolder, Anywhere };

// The game folder, opened once by its real path, and the one way every file of a game is opened:
// the kernel resolves each name beneath the folder's handle (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_MAGICLINKS; where the kernel lacks openat2, a walk one component at a time with
// O_NOFOLLOW that follows a link only while it stays beneath). A name that leads out (absolute,
// ".." above the folder, a link whose target lies outside) fails with EXDEV, whatever is swapped
// in the folder meanwhile. Names are taken as they are: a name written in a data file or a script
// is passed through NativePath once before it gets here. An absolute name that starts with the
// folder's own path names the file below it.
class GameFolder {
public:
    // Opens the folder at path as the game folder; the one opened before is closed. False with
    // errno set. Until it is called, the working directory is opened at the first use.
    static bool Open(const std::string& path);

    // open(2) of the name, with O_CLOEXEC added; -1 with errno set. With Reach::Anywhere the name
    // is opened as given, from the working directory.
    static int OpenFile(const std::string& name, int flags, Reach reach = Reach::GameFolder);

    // The folder that holds the name's last component, opened with O_PATH, and that component;
    // -1 with errno set. The component is empty, "." or ".." when the name ends in a folder.
    static int OpenFolderOf(const std::string& name, std::string& leaf,
                            Reach reach = Reach::GameFolder);

    // Creates the folders of the name beneath the game folder as far as they are missing. Returns
    // the first of them that stands there as something else (a file, a pipe), or the empty string.
    static std::string MakeFolders(const std::string& name);

    // Resolves by the walk even where the kernel has openat2, so that the walk can be tested.
    static void SetWalkOnly(bool walkOnly);
};

} // namespace Vessin
