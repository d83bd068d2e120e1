#pragma once
#include "scripting/lua/callable.h"
#include "scripting/lua/containeraccess.h"
#include "scripting/lua/luaref.h"
#include "scripting/lua/scriptbudget.h"
#include "scripting/lua/typerecord.h"
#include "scripting/lua/typeregistry.h"
#include "scripting/lua/userdata.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// How C++ values cross the Lua stack: the checks and conversions of arguments, the pushing of
// results, and the per-type records that usertype values carry.

namespace Vessin::Lua {

class ExpiringRef;

template <typename T> using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T> struct IsStdVector : std::false_type {
};
template <typename E, typename A> struct IsStdVector<std::vector<E, A>> : std::true_type {
};

template <typename T> constexpr bool kAlwaysFalse = false;

// Class types travel as userdata: everything but strings, handles to Lua values and the state
// itself (incomplete, so it is ruled out before the base test looks inside it).
template <typename T>
constexpr bool IsUsertype = std::conjunction_v<
    std::is_class<T>, std::negation<std::is_same<T, lua_State>>,
    std::negation<std::is_same<T, std::string>>, std::negation<std::is_same<T, std::string_view>>,
    std::negation<std::is_same<T, ExpiringRef>>, std::negation<std::is_base_of<LuaRef, T>>>;

template <typename P>
constexpr bool IsUsertypePointer =
    std::is_pointer_v<P>&& IsUsertype<std::remove_cv_t<std::remove_pointer_t<P>>>;

// One address per C++ type, the key of its record.
template <typename T> struct TypeKey {
    static constexpr char id = 0;
};

template <typename T, typename = void> struct HasEquality : std::false_type {
};
template <typename T>
struct HasEquality<
    T, std::void_t<decltype(bool(std::declval<const T&>() == std::declval<const T&>()))>>
    : std::true_type {
};

// The record (and metatable) of a usertype in the state, made on first use.
template <typename T> TypeRecord& RecordOf(TypeRegistry& registry);
template <typename T> TypeRecord& RecordOf(lua_State* L)
{
    return RecordOf<T>(TypeRegistry::Of(L));
}

// Who called a function that returns a reference or a pointer: a result that is the object itself
// gives back its userdata, and a result inside it keeps that userdata alive.
struct SelfInfo {
    int index = 0;
    const void* object = nullptr;
    std::size_t size = 0;
    const TypeRecord* type = nullptr;
};

// Pushes a non-owning reference to object (nil for null), relative to self as described above.
int PushObjectReference(lua_State* L, TypeRecord& type, void* object, const SelfInfo& self);

// Pushes "<expected> expected, got <what the value at index is>".
void PushTypeMismatch(lua_State* L, int index, const char* expected);

// Wraps the message on top as the complaint of a property assignment; returns the error code.
int PropertyMismatch(lua_State* L, const std::string& property);

// Single precision without the undefined behaviour of converting an out-of-range double.
inline float NarrowToFloat(lua_Number value)
{
    constexpr float max = std::numeric_limits<float>::max();
    if (value > max) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -max) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Rounds to the nearest integer; false for NaN and for values outside I.
template <typename I> bool ToInteger(lua_Number value, I* result)
{
    static const lua_Number upper = std::ldexp(1.0, std::numeric_limits<I>::digits);
    static const lua_Number lower = std::is_signed_v<I> ? -upper : 0.0;
    lua_Number rounded = std::nearbyint(value);
    if (!(rounded >= lower && rounded < upper)) {
        return false;
    }
    *result = static_cast<I>(rounded);
    return true;
}

// Objects that keep memory beside themselves which Lua's allocator never sees (buffers, lists)
// say how much with KeptBytes(): what they hold, or can come to hold, when made. While Lua owns
// such an object, that much is charged to the script budget, in a charge placed after the object.
template <typename T, typename = void> struct KeepsBytes : std::false_type {
};
template <typename T>
struct KeepsBytes<T, std::void_t<decltype(std::size_t(std::declval<const T&>().KeptBytes()))>>
    : std::true_type {
};

template <typename T>
constexpr std::size_t kChargeOffset = (sizeof(T) + alignof(ScriptBudget::Charge) - 1) /
                                      alignof(ScriptBudget::Charge) * alignof(ScriptBudget::Charge);

template <typename T> ScriptBudget::Charge* OwnedCharge(void* object)
{
    return std::launder(
        reinterpret_cast<ScriptBudget::Charge*>(static_cast<char*>(object) + kChargeOffset<T>));
}

// Charges the bytes a new Lua-owned object of the named type keeps. Lua sees only the object's
// block, so its garbage would wait too long to be collected: a charge that does not fit first
// collects it, and every charge moves the collector on as an allocation of its size would.
// Throws as ScriptBudget::Charge::Take does.
ScriptBudget::Charge ChargeOwned(lua_State* L, std::size_t bytes, const std::string& typeName);

// Places a new Lua-owned object of type T on the stack.
template <typename T, typename... Args> T* PushOwned(lua_State* L, TypeRecord& type, Args&&... args)
{
    constexpr bool kCharged = KeepsBytes<T>::value;
    const std::size_t size = kCharged ? kChargeOffset<T> + sizeof(ScriptBudget::Charge) : sizeof(T);
    const std::size_t alignment =
        kCharged ? std::max(alignof(T), alignof(ScriptBudget::Charge)) : alignof(T);
    void* storage = nullptr;
    Userdata* header = PushOwnedBlock(L, type, size, alignment, &storage);
    T* object;
    if constexpr (std::is_constructible_v<T, Args...>) {
        object = new (storage) T(std::forward<Args>(args)...);
    } else {
        object = new (storage) T{std::forward<Args>(args)...};
    }
    if constexpr (kCharged) {
        try {
            new (OwnedCharge<T>(object))
                ScriptBudget::Charge(ChargeOwned(L, object->KeptBytes(), type.name));
        } catch (...) {
            object->~T();
            throw;
        }
    }
    header->object = object;
    return object;
}

// The argument side: A is a parameter type as the C++ function declares it.
template <typename A> struct Param {
    using B = Bare<A>;
    static constexpr bool kState = std::is_same_v<B, lua_State*>;
    static constexpr bool kPointer = IsUsertypePointer<B>;
    static constexpr bool kObject = IsUsertype<B>;
    static constexpr bool kString = std::is_same_v<B, std::string> ||
                                    std::is_same_v<B, std::string_view> ||
                                    std::is_same_v<B, const char*>;
    static constexpr bool kInteger =
        (std::is_integral_v<B> && !std::is_same_v<B, bool>) || std::is_enum_v<B>;
    using Object = std::conditional_t<kPointer, std::remove_cv_t<std::remove_pointer_t<B>>, B>;

    static_assert(!std::is_same_v<B, char>, "a char parameter cannot be bound to Lua");
    static_assert(kObject || !std::is_lvalue_reference_v<A> ||
                      std::is_const_v<std::remove_reference_t<A>>,
                  "only usertype parameters can be taken by mutable reference");

    static constexpr int consumes = kState ? 0 : 1;
    static constexpr bool kUsesRecord = kObject || kPointer;
    // The first argument of a method: an object taken by reference or pointer.
    static constexpr bool kSelf = (kObject && std::is_reference_v<A>) || kPointer;

    static TypeRecord* Record(TypeRegistry& registry)
    {
        if constexpr (kUsesRecord) {
            return &RecordOf<Object>(registry);
        } else {
            return nullptr;
        }
    }

    // Strict checks choose between overloads; otherwise a boolean takes any value by its truth.
    static bool Check(lua_State* L, int index, TypeRecord* record, bool strict, void*& slot)
    {
        if constexpr (kState) {
            return true;
        } else if constexpr (std::is_same_v<B, bool>) {
            return !strict || lua_type(L, index) == LUA_TBOOLEAN;
        } else if constexpr (kInteger) {
            using I = typename Integral<B>::type;
            I value;
            return lua_type(L, index) == LUA_TNUMBER && ToInteger(lua_tonumber(L, index), &value);
        } else if constexpr (std::is_floating_point_v<B>) {
            return lua_type(L, index) == LUA_TNUMBER;
        } else if constexpr (kString) {
            return lua_type(L, index) == LUA_TSTRING;
        } else if constexpr (std::is_same_v<B, LuaRef>) {
            return true;
        } else if constexpr (kPointer) {
            if (lua_isnoneornil(L, index)) {
                slot = nullptr;
                return true;
            }
            slot = ToObject(L, index, *record);
            return slot != nullptr;
        } else if constexpr (kObject) {
            slot = ToObject(L, index, *record);
            return slot != nullptr;
        } else {
            static_assert(kAlwaysFalse<A>, "this parameter type cannot be bound to Lua");
            return false;
        }
    }

    // Called only after Check accepted the value.
    static decltype(auto) Get(lua_State* L, int index, void* slot)
    {
        if constexpr (kState) {
            return L;
        } else if constexpr (std::is_same_v<B, bool>) {
            return lua_toboolean(L, index) != 0;
        } else if constexpr (kInteger) {
            using I = typename Integral<B>::type;
            I value = 0;
            ToInteger(lua_tonumber(L, index), &value);
            return static_cast<B>(value);
        } else if constexpr (std::is_same_v<B, float>) {
            return NarrowToFloat(lua_tonumber(L, index));
        } else if constexpr (std::is_floating_point_v<B>) {
            return static_cast<B>(lua_tonumber(L, index));
        } else if constexpr (std::is_same_v<B, const char*>) {
            return lua_tostring(L, index);
        } else if constexpr (kString) {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            return B(text, length);
        } else if constexpr (std::is_same_v<B, LuaRef>) {
            return LuaRef::FromStack(L, index);
        } else if constexpr (kPointer) {
            return static_cast<B>(slot);
        } else {
            return *static_cast<B*>(slot);
        }
    }

    static void PushMismatch(lua_State* L, int index, TypeRecord* record)
    {
        if constexpr (std::is_same_v<B, bool>) {
            PushTypeMismatch(L, index, "boolean");
        } else if constexpr (kInteger) {
            PushTypeMismatch(L, index, "integer");
        } else if constexpr (std::is_floating_point_v<B>) {
            PushTypeMismatch(L, index, "number");
        } else if constexpr (kString) {
            PushTypeMismatch(L, index, "string");
        } else if constexpr (kUsesRecord) {
            PushTypeMismatch(L, index, record->name.c_str());
        } else {
            PushTypeMismatch(L, index, "value");
        }
    }

private:
    template <typename T, bool = std::is_enum_v<T>> struct Integral {
        using type = T;
    };
    template <typename T> struct Integral<T, true> {
        using type = std::underlying_type_t<T>;
    };
};

// The result side: R is a return type as the C++ function declares it.
template <typename R> struct Result {
    using B = Bare<R>;
    static constexpr bool kPointer = IsUsertypePointer<B>;
    static constexpr bool kObject = IsUsertype<B>;
    using Object = std::conditional_t<kPointer, std::remove_cv_t<std::remove_pointer_t<B>>, B>;

    static TypeRecord* Record(TypeRegistry& registry)
    {
        if constexpr (kObject || kPointer) {
            return &RecordOf<Object>(registry);
        } else {
            return nullptr;
        }
    }

    // Values are copied; usertype references and pointers become references.
    template <typename V>
    static int Push(lua_State* L, V&& value, TypeRecord* record, const SelfInfo& self)
    {
        if constexpr (std::is_same_v<B, bool>) {
            lua_pushboolean(L, value ? 1 : 0);
        } else if constexpr (std::is_same_v<B, char>) {
            char letter = value;
            lua_pushlstring(L, &letter, 1);
        } else if constexpr (std::is_arithmetic_v<B>) {
            lua_pushnumber(L, static_cast<lua_Number>(value));
        } else if constexpr (std::is_enum_v<B>) {
            lua_pushnumber(L,
                           static_cast<lua_Number>(static_cast<std::underlying_type_t<B>>(value)));
        } else if constexpr (std::is_same_v<B, std::string> ||
                             std::is_same_v<B, std::string_view>) {
            lua_pushlstring(L, value.data(), value.size());
        } else if constexpr (std::is_same_v<B, const char*> || std::is_same_v<B, char*>) {
            if (value) {
                lua_pushstring(L, value);
            } else {
                lua_pushnil(L);
            }
        } else if constexpr (std::is_base_of_v<LuaRef, B>) {
            value.Push(L);
        } else if constexpr (std::is_same_v<B, ExpiringRef>) {
            value.Ref().Push(L);
        } else if constexpr (kPointer) {
            return PushObjectReference(L, *record, const_cast<Object*>(value), self);
        } else if constexpr (kObject && std::is_lvalue_reference_v<R>) {
            return PushObjectReference(L, *record, const_cast<Object*>(std::addressof(value)),
                                       self);
        } else if constexpr (kObject) {
            PushOwned<B>(L, *record, std::forward<V>(value));
        } else {
            static_assert(kAlwaysFalse<R>, "this result type cannot be pushed to Lua");
        }
        return 1;
    }
};

// Pushes a C++ value the way a bound function's result would be; a usertype pointer is pushed as
// a reference, a usertype value as a Lua-owned copy.
template <typename V> void PushValue(lua_State* L, V&& value)
{
    using B = std::decay_t<V>;
    if constexpr (std::is_same_v<B, std::nullptr_t>) {
        lua_pushnil(L);
    } else if constexpr (IsUsertypePointer<B>) {
        using Object = std::remove_cv_t<std::remove_pointer_t<B>>;
        PushObjectReference(L, RecordOf<Object>(L), const_cast<Object*>(value), SelfInfo{});
    } else if constexpr (IsUsertype<B>) {
        PushOwned<B>(L, RecordOf<B>(L), std::forward<V>(value));
    } else {
        const B& decayed = value;
        Result<B>::Push(L, decayed, nullptr, SelfInfo{});
    }
}

// The object at index when it is a T (owned or referenced, derived types included), else null.
// Calls no metamethod.
template <typename T> T* As(lua_State* L, int index)
{
    return static_cast<T*>(ToObject(L, index, RecordOf<std::remove_const_t<T>>(L)));
}

// The elements of a std::vector seen from Lua.
template <typename V> class VectorAccess final : public ContainerAccess {
public:
    using Element = typename V::value_type;

    explicit VectorAccess(TypeRecord* element) : mElement(element) {}

    std::size_t Size(const void* container) const override
    {
        return static_cast<const V*>(container)->size();
    }

    int PushElement(lua_State* L, void* container, std::size_t position,
                    int containerIndex) override
    {
        V& elements = *static_cast<V*>(container);
        if constexpr (IsUsertype<Element>) {
            PushReference(L, *mElement, std::addressof(elements[position]), containerIndex);
            return 1;
        } else {
            return Result<Element>::Push(L, static_cast<Element>(elements[position]), mElement,
                                         SelfInfo{});
        }
    }

    int AssignElement(lua_State* L, void* container, std::size_t position, int valueIndex) override
    {
        using P = Param<const Element&>;
        void* slot = nullptr;
        if (!P::Check(L, valueIndex, mElement, false, slot)) {
            P::PushMismatch(L, valueIndex, mElement);
            return kRaiseWithWhere;
        }
        (*static_cast<V*>(container))[position] = P::Get(L, valueIndex, slot);
        return 0;
    }

private:
    TypeRecord* mElement;
};

template <typename T> TypeRecord& RecordOf(TypeRegistry& registry)
{
    static_assert(IsUsertype<T> && !std::is_const_v<T>, "only class types have usertype records");
    const void* key = &TypeKey<T>::id;
    if (TypeRecord* found = registry.Find(key)) {
        return *found;
    }
    TypeRecord::Description description;
    description.name = ReadableTypeName(typeid(T));
    description.size = sizeof(T);
    description.destroy = [](void* object) {
        static_cast<T*>(object)->~T();
        if constexpr (KeepsBytes<T>::value) {
            OwnedCharge<T>(object)->~Charge();
        }
    };
    if constexpr (IsStdVector<T>::value) {
        using Element = typename T::value_type;
        TypeRecord* element = nullptr;
        if constexpr (IsUsertype<Element>) {
            element = &RecordOf<Element>(registry);
        }
        description.container = std::make_unique<VectorAccess<T>>(element);
    } else if constexpr (HasEquality<T>::value) {
        description.equals = [](const void* a, const void* b) {
            return bool(*static_cast<const T*>(a) == *static_cast<const T*>(b));
        };
    }
    return registry.Create(key, std::move(description));
}

} // namespace Vessin::Lua
