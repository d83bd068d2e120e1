#pragma once
#include <lua.hpp>

namespace Vessin::Lua {

// Confines the io library's functions that take a file name ("open", "lines", "input",
// "output") to regular files inside the game folder, as GameFolderFile opens them. A refused
// path answers as the function answers any failure: io.open returns nil and "<path>: outside the
// game folder" (or "<path>: is not a regular file"), the others raise their bad-argument error
// with that text. Without a name they work on the default files as before. The io library must
// be open.
void InstallGameFolderIo(lua_State* L);

} // namespace Vessin::Lua
