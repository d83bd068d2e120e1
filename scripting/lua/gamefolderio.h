#pragma once
#include <lua.hpp>

namespace Vessin::Lua {

// Confines the io library's functions that take a file name ("open", "lines", "input",
// "output") to regular files of the game folder, opened through its gate (RegularFile). A refused
// path answers as the function answers any failure: io.open returns nil, "<path>: outside the
// game folder" (or "<path>: is not a regular file", ...) and the errno, the others raise their
// bad-argument error with that text. io.open takes the modes "r", "w", "a" with "+", "b", "t" and
// "e" (the last two change nothing) and, after "w", "x" (the file must be new); any other mode is
// refused as "<path>: invalid mode '<mode>'" before anything is opened. Without a name they work on the default files as before.
// The io library must be open.
void InstallGameFolderIo(lua_State* L);

} // namespace Vessin::Lua
