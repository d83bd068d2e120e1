#pragma once
#include <lua.hpp>

namespace Vessin::Lua {

// How deep coroutines may be resumed inside each other; each level holds a frame of the machine
// stack, as the library's C calls do, and a Lua stack of its own. Deep enough for recursive
// generators; a runaway meets it in milliseconds.
constexpr int kMaxCoroutineNesting = 10000;

// Replaces "resume" and "wrap" of the coroutine table (the base library must be open) with
// versions that count how deep resumes nest: one past kMaxCoroutineNesting fails as a resume
// fails, with "coroutines nested more than 10000 deep", so that recursion through coroutine.wrap
// ends at once as the script's error instead of growing until memory runs out. Otherwise they
// answer as the library's own do, yields included.
void InstallBoundedCoroutines(lua_State* L);

} // namespace Vessin::Lua
