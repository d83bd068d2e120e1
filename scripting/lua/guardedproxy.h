#pragma once
#include <lua.hpp>

// The base library's newproxy with finalizers that cannot raise. A finalizer runs inside
// whatever happens to start a garbage-collection step: a script's allocation, an engine call,
// compiled code (where LuaJIT cannot unwind an error at all). So a script's __gc never runs
// bare: the proxy's real metatable calls it under a protected call, reports a failure as a
// script error with its traceback, and forwards every other event to the table the script sees
// as the metatable (getmetatable answers that table).

namespace Vessin::Lua {

// Replaces the global "newproxy". `finalizersEnabled` is read on every collection: while it is
// false, script finalizers are skipped (the engine objects they could reach are gone). It must
// outlive the state.
void InstallGuardedNewproxy(lua_State* L, const bool* finalizersEnabled);

} // namespace Vessin::Lua
