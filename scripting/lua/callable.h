#pragma once
#include <lua.hpp>

#include <exception>

namespace Vessin::Lua {

class TypeRecord;

// What a bound call returns instead of a result count when it failed; the message is on top of the stack.
constexpr int kRaiseError = -1; // raised as it is
constexpr int kRaiseWithWhere = -2; // prefixed with the calling script's position
// A bad argument at the 1-based stack index, reported the way the Lua libraries report theirs.
constexpr int ArgumentError(int index)
{
    return -2 - index;
}

// Runs body, turning a C++ exception into a Lua error message. Nothing of body's is alive when the
// caller later raises the error. A Lua error raised inside body (a memory error, say) passes on
// unchanged to its protected call: it is the one exception that has no C++ type.
template <typename Body> int Guarded(lua_State* L, Body&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        if (!std::current_exception())
            throw;
        lua_pushstring(L, "caught (...) exception");
    }
    return kRaiseError;
}

// A bound C++ function or overload set. Lua calls it through a C closure that holds it as a light
// userdata; the state's TypeRegistry owns it.
class Callable {
public:
    virtual ~Callable() = default;
    // Reads its arguments from the stack and pushes its results; returns their count or an error code.
    virtual int Invoke(lua_State* L) = 0;
    // True when every form takes an object of the type (or of one of its bases) as first argument.
    virtual bool TakesSelf(const TypeRecord& type) const = 0;
};

// Pushes the C closure that calls it. A unary closure drops all but the first argument (LuaJIT
// passes the operand of unary minus twice).
void PushCallable(lua_State* L, Callable& callable, bool unary = false);

} // namespace Vessin::Lua
