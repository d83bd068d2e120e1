/*
 * Registers the Console table, the read-only Math table and the Script usertype. Math itself stays
 * empty. Its metatable is the values table, whose __index points back at values, so every read
 * falls through to it, while __newindex raises an error on every write.
 */
#include "scripting/bindings/scriptbindings.h"

#include "scripting/lua/luastate.h"
#include "scripting/luascriptcomponent.h"

#include <iostream>
#include <string_view>

namespace Vessin {

namespace {

int ReadOnlyNewIndex(lua_State* L)
{
    return luaL_error(L, "You are not allowed to modify read only values in table!! - Orlen");
}

double Clamp(double value, double min, double max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

double Clamp01(double value)
{
    return Clamp(value, 0.0, 1.0);
}

double Lerp(double a, double b, double t)
{
    // t is clamped before use, so the result never leaves the range from a to b. For example,
    // Lerp(2, 6, 0.25) gives 2 + 4 × 0.25 = 3, and Lerp(2, 6, 1.5) clamps t to 1 and gives 6.
    return a + (b - a) * Clamp01(t);
}

} // namespace

void RegisterLuaConsole(Lua::LuaState& lua)
{
    Lua::LuaTable console = lua.NewTable("Console");
    console.Set("WriteLine", [](std::string_view text) { std::cout << text << std::endl; });
}

void RegisterLuaMath(Lua::LuaState& lua)
{
    // Reads of the empty table are answered by its metatable, and nothing is ever stored in it.
    Lua::LuaTable math = lua.NewTable("Math");
    lua_State* L = lua.Handle();
    Lua::LuaTable values = Lua::LuaTable::Create(L);
    values.Set("Pi", 3.141592653589793);
    values.Set("Rad2Deg", 57.29577951308232);
    values.Set("Deg2Rad", 0.017453292519943295);
    values.Set("Clamp", &Clamp);
    values.Set("Clamp01", &Clamp01);
    values.Set("Lerp", &Lerp);
    values.Set("__newindex", &ReadOnlyNewIndex);
    values.Set("__index", values);
    math.Push(L);
    values.Push(L);
    // Math is at -2 and values at -1. lua_setmetatable pops values and attaches it to Math, and
    // the final pop removes Math, leaving the stack as it was found.
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

void RegisterLuaScript(Lua::LuaState& lua)
{
    // GetEnvironment goes through a lambda that converts its result to a Lua::LuaRef, so scripts
    // receive a plain Lua value.
    lua.NewUsertype<LuaScriptComponent>(
        "Script", Lua::Base<IComponent>(), "GetEnvironment",
        [](const LuaScriptComponent& script) -> Lua::LuaRef { return script.GetEnvironment(); },
        "GetScriptVariable", &LuaScriptComponent::GetScriptVariable,
        Lua::Constructors<LuaScriptComponent()>());
}

} // namespace Vessin
