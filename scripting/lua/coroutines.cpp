#include "scripting/lua/coroutines.h"

#include "engine/nestinglevel.h"

#include <string_view>

namespace Vessin::Lua {

namespace {

int gResumeDepth = 0;

void PushNestingError(lua_State* L)
{
    lua_pushfstring(L, "coroutines nested more than %d deep", kMaxCoroutineNesting);
}

// Why the coroutine cannot be resumed from L, or null when it can.
const char* NotResumable(lua_State* L, lua_State* co)
{
    if (co == L)
        return "cannot resume running coroutine";
    const int status = lua_status(co);
    if (status == LUA_YIELD)
        return nullptr;
    if (status != 0)
        return "cannot resume dead coroutine";
    lua_Debug frame;
    if (lua_getstack(co, 0, &frame) > 0)
        return "cannot resume running coroutine"; // it resumed another and waits for it
    return lua_gettop(co) == 0 ? "cannot resume dead coroutine" : nullptr;
}

// Resumes co with the top `arguments` values of L. Returns how many results it moved onto L, or
// -1 with the error value pushed instead.
int ResumeNested(lua_State* L, lua_State* co, int arguments)
{
    if (const char* reason = NotResumable(L, co)) {
        lua_pushstring(L, reason);
        return -1;
    }
    if (gResumeDepth >= kMaxCoroutineNesting) {
        PushNestingError(L);
        return -1;
    }
    if (!lua_checkstack(co, arguments)) {
        lua_pushliteral(L, "too many arguments to resume");
        return -1;
    }
    lua_xmove(L, co, arguments);
    int status = 0;
    {
        const NestingLevel level(gResumeDepth);
        status = lua_resume(co, arguments);
    }
    if (status != 0 && status != LUA_YIELD) {
        lua_xmove(co, L, 1);
        return -1;
    }
    const int results = lua_gettop(co);
    if (!lua_checkstack(L, results + 1)) {
        lua_pop(co, results);
        lua_pushliteral(L, "too many results to resume");
        return -1;
    }
    lua_xmove(co, L, results);
    return results;
}

int Resume(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co != nullptr, 1, "coroutine expected");
    const int results = ResumeNested(L, co, lua_gettop(L) - 1);
    lua_pushboolean(L, results >= 0);
    if (results < 0) {
        lua_insert(L, -2);
        return 2;
    }
    lua_insert(L, -(results + 1));
    return results + 1;
}

// Whether the error on top is the nesting bound's, already given its position by an inner level:
// it passes on unchanged, so that unwinding thousands of levels neither grows the message nor
// copies it at every level.
bool PositionedNestingError(lua_State* L)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    const std::string_view message(text, length);
    const std::string_view bound(lua_tostring(L, lua_upvalueindex(2)));
    return message.size() > bound.size() &&
           message.compare(message.size() - bound.size(), bound.size(), bound) == 0;
}

// Upvalue 1: the coroutine; upvalue 2: the nesting bound's message.
int CallWrapped(lua_State* L)
{
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    const int results = ResumeNested(L, co, lua_gettop(L));
    if (results >= 0)
        return results;
    if (lua_type(L, -1) == LUA_TSTRING && !PositionedNestingError(L)) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

int Wrap(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    PushNestingError(L);
    lua_pushcclosure(L, CallWrapped, 2);
    return 1;
}

} // namespace

void InstallBoundedCoroutines(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "coroutine");
    lua_pushcfunction(L, Resume);
    lua_setfield(L, -2, "resume");
    lua_pushcfunction(L, Wrap);
    lua_setfield(L, -2, "wrap");
    lua_pop(L, 1);
}

} // namespace Vessin::Lua
