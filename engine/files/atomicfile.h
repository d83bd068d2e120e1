#pragma once
#include "engine/files/gamefolder.h"

#include <string>

namespace Vessin {

// Replaces the file at path with the contents through a temporary file in the same folder that is
// renamed over it, so that a failed or interrupted write leaves the old file whole. The folder is
// opened once through the game folder's gate (unless a person chose the file), and the temporary
// file is made and renamed in that very folder. False, with the reason in error, when the file
// could not be written; nothing is left behind then. A path that names something other than a
// regular file (a named pipe, a folder, a link leading out of the game folder) is left as it is;
// a link to a file inside is replaced by the file, never written through.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error,
                         Reach reach = Reach::GameFolder);

} // namespace Vessin
