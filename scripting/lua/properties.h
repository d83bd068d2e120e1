#pragma once
#include "scripting/lua/functionbinding.h"
#include "scripting/lua/propertyrecord.h"
#include "scripting/lua/stack.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// Usertype properties: member variables, getter/setter pairs and read-only values.

namespace Vessin::Lua {

struct NoSetter {};

// A property made of a getter and a setter. The getter is a data member pointer, a member function
// or a callable taking the object; the setter a member function or a callable taking (object, value).
template <typename G, typename S> struct PropertyMarker {
    G getter;
    S setter;
};

template <typename G, typename S> PropertyMarker<G, S> Property(G getter, S setter)
{
    return PropertyMarker<G, S>{std::move(getter), std::move(setter)};
}

template <typename G> PropertyMarker<G, NoSetter> Property(G getter)
{
    return PropertyMarker<G, NoSetter>{std::move(getter), NoSetter{}};
}

// A member variable or getter that scripts can read but not write. A getter without arguments
// makes a static property, read from the class table and from instances.
template <typename G> PropertyMarker<G, NoSetter> ReadOnly(G getter)
{
    return Property(std::move(getter));
}

template <typename T> struct IsPropertyMarker : std::false_type {
};
template <typename G, typename S> struct IsPropertyMarker<PropertyMarker<G, S>> : std::true_type {
};

template <typename S> struct SetterValue;
template <typename Self, typename V> struct SetterValue<TypeList<Self, V>> {
    using type = V;
};

// A member variable of T (or of a base of T): scalars and strings are read as copies, usertype
// members as references into the object; writes copy the value in.
template <typename T, typename M, typename C> class MemberProperty final : public PropertyRecord {
public:
    MemberProperty(TypeRegistry& registry, std::string name, M C::*member)
        : PropertyRecord(std::move(name)), mMember(member), mSelf(&RecordOf<T>(registry)),
          mRecord(Result<M&>::Record(registry))
    {
    }

    bool Writable() const override { return !std::is_const_v<M>; }

    int Get(lua_State* L, void* object, int selfIndex) override
    {
        T& self = *static_cast<T*>(object);
        return Result<M&>::Push(L, self.*mMember, mRecord,
                                SelfInfo{selfIndex, object, sizeof(T), mSelf});
    }

    int Set(lua_State* L, void* object, int valueIndex) override
    {
        if constexpr (std::is_const_v<M>) {
            return 0;
        } else {
            using P = Param<const M&>;
            void* slot = nullptr;
            if (!P::Check(L, valueIndex, mRecord, false, slot)) {
                P::PushMismatch(L, valueIndex, mRecord);
                return PropertyMismatch(L, Name());
            }
            static_cast<T*>(object)->*mMember = P::Get(L, valueIndex, slot);
            return 0;
        }
    }

private:
    M C::*mMember;
    TypeRecord* mSelf;
    TypeRecord* mRecord;
};

// A property of T read through a getter and, unless S is NoSetter, written through a setter.
template <typename T, typename G, typename S> class AccessorProperty final : public PropertyRecord {
public:
    using Value = decltype(std::invoke(std::declval<G&>(), std::declval<T&>()));

    AccessorProperty(TypeRegistry& registry, std::string name, G getter, S setter)
        : PropertyRecord(std::move(name)), mGetter(std::move(getter)), mSetter(std::move(setter)),
          mSelf(&RecordOf<T>(registry)), mRecord(Result<Value>::Record(registry)),
          mSetterRecord(SetterRecord(registry))
    {
    }

    bool Writable() const override { return !std::is_same_v<S, NoSetter>; }

    int Get(lua_State* L, void* object, int selfIndex) override
    {
        decltype(auto) value = std::invoke(mGetter, *static_cast<T*>(object));
        return Result<Value>::Push(L, std::forward<decltype(value)>(value), mRecord,
                                   SelfInfo{selfIndex, object, sizeof(T), mSelf});
    }

    int Set(lua_State* L, void* object, int valueIndex) override
    {
        if constexpr (std::is_same_v<S, NoSetter>) {
            return 0;
        } else {
            using P = Param<typename SetterValue<typename FunctionTraits<S>::Args>::type>;
            void* slot = nullptr;
            if (!P::Check(L, valueIndex, mSetterRecord, false, slot)) {
                P::PushMismatch(L, valueIndex, mSetterRecord);
                return PropertyMismatch(L, Name());
            }
            std::invoke(mSetter, *static_cast<T*>(object), P::Get(L, valueIndex, slot));
            return 0;
        }
    }

private:
    static TypeRecord* SetterRecord(TypeRegistry& registry)
    {
        if constexpr (std::is_same_v<S, NoSetter>) {
            return nullptr;
        } else {
            return Param<typename SetterValue<typename FunctionTraits<S>::Args>::type>::Record(
                registry);
        }
    }

    G mGetter;
    S mSetter;
    TypeRecord* mSelf;
    TypeRecord* mRecord;
    TypeRecord* mSetterRecord;
};

// A read-only value of the type itself, computed by a getter without arguments on every read, so a
// usertype value read from it is the reader's own copy.
template <typename G> class StaticProperty final : public PropertyRecord {
public:
    using Value = decltype(std::invoke(std::declval<G&>()));

    StaticProperty(TypeRegistry& registry, std::string name, G getter)
        : PropertyRecord(std::move(name)), mGetter(std::move(getter)),
          mRecord(Result<Value>::Record(registry))
    {
    }

    bool Writable() const override { return false; }

    int Get(lua_State* L, void*, int) override
    {
        decltype(auto) value = std::invoke(mGetter);
        return Result<Value>::Push(L, std::forward<decltype(value)>(value), mRecord, SelfInfo{});
    }

    int Set(lua_State*, void*, int) override { return 0; }

private:
    G mGetter;
    TypeRecord* mRecord;
};

} // namespace Vessin::Lua
