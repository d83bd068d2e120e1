/*
 * Builds the Lua side of the C++ type T from a variadic list of registrations, all written into
 * the TypeRecord that the state's TypeRegistry holds for T. Constructors go in under "new", Base
 * markers add an upcast link, name/value pairs become instance properties, class-level properties,
 * functions or plain values, and MetaFunction/value pairs go into the metatable. Entries land in
 * Lua tables reached through the record's registry refs, while each Callable and PropertyRecord is
 * kept by the registry and referenced from Lua as light userdata. Add may be called any number of
 * times; Finish then builds the class table once and publishes it as a global.
 */
#pragma once
#include "scripting/lua/functionbinding.h"
#include "scripting/lua/metamethods.h"
#include "scripting/lua/properties.h"
#include "scripting/lua/stack.h"

#include <lua.hpp>

#include <memory>
#include <type_traits>
#include <utility>

// The declarative registration of a usertype; see LuaState::NewUsertype.

namespace Vessin::Lua {

// The metamethods a usertype may define. Binary ones receive their operands in source order
// (number * vector arrives as (number, vector)).
enum class MetaFunction { Add, Sub, Mul, Div, Pow, Unm, Eq, ToString, Len };

// Gives the metatable key under which AddAll stores the callable for each enumerator.
constexpr const char* MetaFunctionName(MetaFunction function)
{
    switch (function) {
    case MetaFunction::Add:
        return "__add";
    case MetaFunction::Sub:
        return "__sub";
    case MetaFunction::Mul:
        return "__mul";
    case MetaFunction::Div:
        return "__div";
    case MetaFunction::Pow:
        return "__pow";
    case MetaFunction::Unm:
        return "__unm";
    case MetaFunction::Eq:
        return "__eq";
    case MetaFunction::ToString:
        return "__tostring";
    case MetaFunction::Len:
        return "__len";
    }
    return "";
}

// The Lua base type of a usertype: Base<IComponent>().
template <typename B> struct Base {
};

template <typename T> class UsertypeBuilder {
public:
    // Sets the record's name, which Finish uses both as the global's key and as the upvalue of the
    // class table's __newindex.
    UsertypeBuilder(lua_State* L, const char* name)
        : mState(L), mRegistry(TypeRegistry::Of(L)), mRecord(RecordOf<T>(mRegistry))
    {
        mRecord.name = name;
    }

    // Overload resolution of AddAll consumes the list left to right: a string or MetaFunction
    // takes the following argument as its value, while Constructors and Base take one argument
    // each.
    template <typename... Members> void Add(Members&&... members)
    {
        AddAll(std::forward<Members>(members)...);
    }

    // Stores the class table under the type's name in the global table.
    void Finish()
    {
        lua_State* L = mState;
        // The class table is built only on the first Finish for the record; later calls re-publish
        // the same table. Its metatable gets an __index closure over the functions table and a
        // __newindex closure carrying the type name.
        if (mRecord.classTableRef == LUA_NOREF) {
            lua_newtable(L);
            lua_newtable(L);
            lua_pushstring(L, "__index");
            lua_rawgeti(L, LUA_REGISTRYINDEX, mRecord.functionsRef);
            lua_pushcclosure(L, ClassTableIndex, 1);
            lua_rawset(L, -3);
            lua_pushstring(L, "__newindex");
            lua_pushstring(L, mRecord.name.c_str());
            lua_pushcclosure(L, ClassTableNewIndex, 1);
            lua_rawset(L, -3);
            // Stack is [class, meta], so this sets meta on the class table and pops it; luaL_ref
            // then pops the class table into the registry.
            lua_setmetatable(L, -2);
            mRecord.classTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
        }
        lua_pushstring(L, mRecord.name.c_str());
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRecord.classTableRef);
        // Pops the name and class table; the raw set bypasses any metatable on the globals table.
        lua_rawset(L, LUA_GLOBALSINDEX);
    }

private:
    // Ends the recursion once every argument has been consumed.
    void AddAll() {}

    template <typename... Signatures, typename... Rest>
    void AddAll(Constructors<Signatures...> constructors, Rest&&... rest)
    {
        // Registered like any other named member, so constructors follow AddMember's dispatch
        // under the key "new".
        AddMember("new", constructors);
        AddAll(std::forward<Rest>(rest)...);
    }

    template <typename B, typename... Rest> void AddAll(Base<B>, Rest&&... rest)
    {
        static_assert(std::is_base_of_v<B, T>, "a usertype's base must be a base class of it");
        TypeRecord& base = RecordOf<B>(mRegistry);
        bool known = false;
        // Scans the existing links so that repeating Base<B> adds no second link for the same base
        // record.
        for (const TypeRecord::BaseLink& link : mRecord.bases) {
            known = known || link.base == &base;
        }
        if (!known) {
            // The stored function expects a pointer to a T and converts it to B*, applying any
            // offset that multiple inheritance puts between T and B.
            mRecord.bases.push_back({&base, [](void* object) -> void* {
                                         return static_cast<B*>(static_cast<T*>(object));
                                     }});
        }
        AddAll(std::forward<Rest>(rest)...);
    }

    template <typename V, typename... Rest> void AddAll(const char* name, V&& value, Rest&&... rest)
    {
        AddMember(name, std::forward<V>(value));
        AddAll(std::forward<Rest>(rest)...);
    }

    template <typename V, typename... Rest>
    void AddAll(MetaFunction function, V&& value, Rest&&... rest)
    {
        lua_State* L = mState;
        // Handed to the registry to keep, so the reference captured by the pushed closure stays
        // valid after this builder is gone.
        Callable& callable = mRegistry.Keep(MakeCallable(mRegistry, std::forward<V>(value)));
        // These three operators are pushed as taking a single operand; every other MetaFunction is
        // pushed as binary.
        bool unary = function == MetaFunction::Unm || function == MetaFunction::Len ||
                     function == MetaFunction::ToString;
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRecord.metatableRef);
        lua_pushstring(L, MetaFunctionName(function));
        PushCallable(L, callable, unary);
        // Pops the key and closure into the metatable; the next pop removes the metatable, leaving
        // the stack as it was.
        lua_rawset(L, -3);
        lua_pop(L, 1);
        AddAll(std::forward<Rest>(rest)...);
    }

    // The order of the tests matters. Property markers come first: a getter that takes no
    // arguments and has NoSetter becomes a class-level StaticProperty, and anything else becomes a
    // per-instance AccessorProperty. A raw lua_CFunction skips the Callable path and, like any
    // other plain value, is pushed as it is.
    template <typename V> void AddMember(const char* name, V&& value)
    {
        using B = std::decay_t<V>;
        if constexpr (IsPropertyMarker<B>::value) {
            using Getter = decltype(value.getter);
            using Setter = decltype(value.setter);
            if constexpr (std::is_invocable_v<Getter&> && std::is_same_v<Setter, NoSetter>) {
                AddStaticProperty(name, std::make_unique<StaticProperty<Getter>>(
                                            mRegistry, name, std::move(value.getter)));
            } else {
                AddProperty(name,
                            std::make_unique<AccessorProperty<T, Getter, Setter>>(
                                mRegistry, name, std::move(value.getter), std::move(value.setter)));
            }
        } else if constexpr (std::is_member_object_pointer_v<B>) {
            AddMemberVariable(name, value);
        } else if constexpr (IsFunctionLike<B> && !std::is_same_v<B, lua_CFunction>) {
            AddFunction(name, mRegistry.Keep(MakeCallable(mRegistry, std::forward<V>(value))));
        } else if constexpr (IsUsertype<B>) {
            // Shared once, a usertype value could be changed by any script; each read gets a copy.
            auto copy = [stored = B(std::forward<V>(value))] {
                return stored;
            };
            AddStaticProperty(name, std::make_unique<StaticProperty<decltype(copy)>>(
                                        mRegistry, name, std::move(copy)));
        } else {
            // The lambda captures by reference and is called inside SetFunctionsEntry before it
            // returns, so forwarding value there is valid.
            SetFunctionsEntry(name, [&] { PushFunctionOrValue(mState, std::forward<V>(value)); });
        }
    }

    // C may be T or one of its bases; MemberProperty is given both types so it can reach the
    // member through a T.
    template <typename M, typename C> void AddMemberVariable(const char* name, M C::*member)
    {
        static_assert(std::is_base_of_v<C, T>,
                      "the member must belong to the usertype or one of its bases");
        AddProperty(name, std::make_unique<MemberProperty<T, M, C>>(mRegistry, name, member));
    }

    // Instance properties go only into the members table, as light userdata pointing at the kept
    // record. A second property under the same name overwrites the entry, while the earlier record
    // stays kept.
    void AddProperty(const char* name, std::unique_ptr<PropertyRecord> property)
    {
        lua_State* L = mState;
        PropertyRecord& kept = mRegistry.Keep(std::move(property));
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRecord.membersRef);
        lua_pushstring(L, name);
        lua_pushlightuserdata(L, &kept);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }

    void AddStaticProperty(const char* name, std::unique_ptr<PropertyRecord> property)
    {
        PropertyRecord& kept = mRegistry.Keep(std::move(property));
        // Class-level properties go into both tables, so the class table and its instances reach
        // the same record.
        SetFunctionsEntry(name, [&] { lua_pushlightuserdata(mState, &kept); });
    }

    void AddFunction(const char* name, Callable& callable)
    {
        lua_State* L = mState;
        SetFunctionsEntry(name, [&] { PushCallable(L, callable); });
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRecord.selfMethodsRef);
        lua_pushstring(L, name);
        // A nil value clears a flag left by an earlier function of the same name, so re-adding a
        // name never leaves a stale true.
        if (callable.TakesSelf(mRecord)) {
            lua_pushboolean(L, 1);
        } else {
            lua_pushnil(L);
        }
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }

    // Stores the pushed value under name in the class table's and the instances' view.
    template <typename PushEntry> void SetFunctionsEntry(const char* name, PushEntry&& pushEntry)
    {
        lua_State* L = mState;
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRecord.functionsRef);
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRecord.membersRef);
        pushEntry();
        lua_pushstring(L, name);
        // Trace: the stack is [functions, members, value]; pushing name and a copy gives five
        // slots, so -5 is the functions table. The second pair targets members at -4, and the
        // final pop of three leaves the stack balanced.
        lua_pushvalue(L, -2);
        lua_rawset(L, -5);
        lua_pushstring(L, name);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
        lua_pop(L, 3);
    }

    // These references are held by the builder, so it must not outlive the registry or the record.
    lua_State* mState;
    TypeRegistry& mRegistry;
    TypeRecord& mRecord;
};

} // namespace Vessin::Lua
