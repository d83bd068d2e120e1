#pragma once
#include "scripting/lua/functionbinding.h"
#include "scripting/lua/luaref.h"
#include "scripting/lua/luatable.h"
#include "scripting/lua/protectedfunction.h"
#include "scripting/lua/scriptbudget.h"
#include "scripting/lua/stack.h"
#include "scripting/lua/typeregistry.h"
#include "scripting/lua/userdata.h"
#include "scripting/lua/usertype.h"

#include <lua.hpp>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace Vessin::Lua {

// Thrown by the state's panic handler when an error escapes every protected call: the handler
// may not return into the engine, so this unwinds to whoever runs the engine, which shuts down.
// Nothing may enter the state afterwards but its closing.
struct LuaPanic {
    std::string message;
};

// The standard libraries the engine opens; in Lua 5.1 the coroutine functions belong to the base
// library, so Coroutine opens the base library.
enum class LuaLibrary { Base, Coroutine, String, Io, Package, Math, Table };

// One Lua state with the binding layer's bookkeeping. The engine runs one for the whole process
// (Global); tests make their own.
class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The process's state: made on first use, closed by the exit handlers after main returns, so
    // after every engine object that holds Lua references is gone.
    static LuaState& Global();

    lua_State* Handle() const { return mState; }

    // Opens the libraries one by one, in the order given; the base library once, where Base or
    // Coroutine first appears. Opening it takes the engine's own references to its functions
    // (EngineLibrary) and guards newproxy's finalizers. What would let a script crash or leave
    // the engine is changed: the loaders are text only, coroutine nesting is bounded,
    // package.loadlib, the searchers of C modules and io.popen are gone, files are reached only
    // inside the game folder, and package.loaded and package.preload hold only the libraries
    // opened and table helpers (nothing that reaches the FFI, the compiler or raw pointers).
    void OpenLibraries(std::initializer_list<LuaLibrary> libraries);

    // The base functions the engine relies on (kEngineFunctions in luastate.cpp), as they were
    // when the base library opened, so that nothing a script does to the globals changes them,
    // "traceback" (the default error handler) and "loadfile" (LoadFileFunction: text only, and
    // regular files only). Unbound before the base library opens.
    const LuaTable& EngineLibrary() const { return mEngineLibrary; }

    // Script memory: an allocation that would take the state past its limit, or every state and
    // what the engine keeps for scripts past the process's ScriptBudget, fails with a memory error
    // in whatever needed it. The limit leaves the rest of the process room to go on.
    static constexpr std::size_t kDefaultMemoryLimit = ScriptBudget::kDefaultLimit;
    void SetMemoryLimit(std::size_t bytes) { mBudget.limit = bytes; }
    std::size_t MemoryUsed() const { return mBudget.used; }

    // Script finalizers (newproxy's __gc) run while this is set; cleared once the engine objects
    // that scripts reach are gone.
    void SetScriptFinalizersEnabled(bool enabled) { mScriptFinalizers = enabled; }

    // Switches LuaJIT's compiler on for hot code; scripts see no trace of it: no "jit" global and
    // nothing of it that require can find. Call after the package library is open.
    void EnableHiddenCompiler();

    // Registers T under a global name, e.g.
    //   lua.NewUsertype<Vector2D>("Vector2D",
    //       Constructors<Vector2D(), Vector2D(float, float)>(),
    //       "x", &Vector2D::x, "r", &Vector2D::x,               // member variable, alias
    //       "GetLength", &Vector2D::GetLength,                  // method
    //       "Translate", &Vector2D::Translate, "Add", &Vector2D::Translate,
    //       "GetClosestAngleDeg", Overload(Resolve<float() const>(&Vector2D::GetClosestAngleDeg), ...),
    //       "eulerAngles", Property(&Quaternion::GetEuler, &Quaternion::SetEuler),
    //       "mass", ReadOnly(&MassData::mass),
    //       "Lerp", &Vector4Lerp,                               // static: no object argument
    //       "identity", Quaternion(),                           // static value: each read a copy
    //       "Now", ReadOnly(&Clock::Now),                       // static property: getter without arguments
    //       "Pi", 3.14159,
    //       MetaFunction::Add, &Add, MetaFunction::ToString, &Vector2D::ToString);
    // and Base<IComponent>() for the Lua base type. Members may be given in several calls. The class
    // table (global name) holds "new", the functions and the static values; instances find methods,
    // then properties, then the bases' members. Every usertype frees its Lua-owned values in __gc.
    template <typename T, typename... Members>
    void NewUsertype(const char* name, Members&&... members)
    {
        UsertypeBuilder<T> builder(mState, name);
        builder.Add(std::forward<Members>(members)...);
        builder.Finish();
    }

    // A read-only table of named numbers: an empty global table whose metatable answers reads and
    // rejects writes with "sol: cannot modify the elements of an enumeration table".
    void NewEnum(const char* name,
                 std::initializer_list<std::pair<const char*, lua_Number>> values);

    // A new plain global table.
    LuaTable NewTable(const char* name);

    // Sets a global: a bound function for anything function-like, otherwise the value.
    template <typename V> void Set(const char* name, V&& value)
    {
        lua_pushstring(mState, name);
        PushFunctionOrValue(mState, std::forward<V>(value));
        lua_rawset(mState, LUA_GLOBALSINDEX);
    }

    // Sets a global to a non-owning reference to an engine object, whose methods then take both
    // call styles (Engine:ExitGame() and Engine.ExitGame()).
    template <typename T> void SetInstance(const char* name, T* object)
    {
        lua_pushstring(mState, name);
        if (object) {
            Userdata* header = PushReference(mState, RecordOf<T>(mState), object, 0);
            header->instance = true;
            lua_newtable(mState);
            lua_setfenv(mState, -2);
        } else {
            lua_pushnil(mState);
        }
        lua_rawset(mState, LUA_GLOBALSINDEX);
    }

    // The global's value, read raw.
    LuaRef Get(const char* name) const;
    LuaTable Globals() const;

    // Compiles and runs a chunk in the global environment.
    CallResult RunString(std::string_view code, const std::string& chunkName = "chunk");

private:
    struct MemoryBudget {
        lua_Alloc allocate = nullptr;
        void* data = nullptr;
        std::size_t used = 0;
        std::size_t limit = kDefaultMemoryLimit;
    };
    static void* AllocateWithin(void* budget, void* block, std::size_t oldSize,
                                std::size_t newSize);
    void OpenBaseLibrary();

    MemoryBudget mBudget;
    bool mScriptFinalizers = true;
    lua_State* mState;
    std::unique_ptr<TypeRegistry> mTypes;
    LuaTable mEngineLibrary;
};

} // namespace Vessin::Lua
