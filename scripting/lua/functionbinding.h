/*
 * Turns C++ callables into Lua functions. FunctionTraits reads the result and argument types of a
 * callable, and MakeCandidate wraps it in a FunctionCandidate, whose ArgumentList base gives each
 * C++ parameter its Lua stack position and checks or reads it through Param. MakeCallable puts one
 * candidate in a SingleCallable, which checks leniently, or several in an OverloadCallable, where
 * the first form matching strictly by arity and type wins. PushFunctionOrValue hands the Callable
 * to the state's TypeRegistry and pushes it. Check receives each argument's slot before Get reads
 * that slot, so both callables run Validate or Matches on the same slots array before Call.
 */
#pragma once
#include "scripting/lua/callable.h"
#include "scripting/lua/stack.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// Binding C++ functions, member functions, lambdas, overload sets and constructor lists as Lua
// functions.

namespace Vessin::Lua {

// Empty carrier of a parameter pack, passed as a tag value so MakeCandidateFrom can deduce A...
// back from Traits::Args.
template <typename... T> struct TypeList {
};

// Result and argument types of a callable; a member function takes its object as first argument.
template <typename F, typename = void> struct FunctionTraits;

template <typename R, typename... A> struct FunctionTraits<R (*)(A...), void> {
    using Result = R;
    using Args = TypeList<A...>;
};
// noexcept is part of a function type, so without these forwarding specializations a noexcept
// function would match no FunctionTraits at all.
template <typename R, typename... A>
struct FunctionTraits<R (*)(A...) noexcept, void> : FunctionTraits<R (*)(A...)> {
};

// The object becomes a leading C& argument, so std::invoke in ApplyAll receives it as the first
// value read from the stack.
template <typename R, typename C, typename... A> struct FunctionTraits<R (C::*)(A...), void> {
    using Result = R;
    using Args = TypeList<C&, A...>;
};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) noexcept, void> : FunctionTraits<R (C::*)(A...)> {
};
template <typename R, typename C, typename... A> struct FunctionTraits<R (C::*)(A...) const, void> {
    using Result = R;
    using Args = TypeList<const C&, A...>;
};
template <typename R, typename C, typename... A>
struct FunctionTraits<R (C::*)(A...) const noexcept, void> : FunctionTraits<R (C::*)(A...) const> {
};

// Strips the class of a call operator, since a lambda's object is not a Lua argument; the const
// and noexcept forms reuse the plain one.
template <typename Operator> struct CallOperatorTraits;
template <typename R, typename C, typename... A> struct CallOperatorTraits<R (C::*)(A...)> {
    using Result = R;
    using Args = TypeList<A...>;
};
template <typename R, typename C, typename... A>
struct CallOperatorTraits<R (C::*)(A...) const> : CallOperatorTraits<R (C::*)(A...)> {
};
template <typename R, typename C, typename... A>
struct CallOperatorTraits<R (C::*)(A...) noexcept> : CallOperatorTraits<R (C::*)(A...)> {
};
template <typename R, typename C, typename... A>
struct CallOperatorTraits<R (C::*)(A...) const noexcept> : CallOperatorTraits<R (C::*)(A...)> {
};

// Lambdas and other function objects with one call operator.
template <typename F>
struct FunctionTraits<F, std::void_t<decltype(&F::operator())>>
    : CallOperatorTraits<decltype(&F::operator())> {
};

// An overload set: its forms are tried in order (see OverloadCallable).
template <typename... F> struct OverloadSet {
    std::tuple<F...> functions;
};
// Each function is decayed and stored by value, so lambdas and function pointers can be kept in
// the tuple after the call returns.
template <typename... F> OverloadSet<std::decay_t<F>...> Overload(F&&... functions)
{
    return OverloadSet<std::decay_t<F>...>{
        std::tuple<std::decay_t<F>...>(std::forward<F>(functions)...)};
}

// Constructor signatures of a usertype, e.g. Constructors<Vector2D(), Vector2D(float, float)>().
template <typename... Signatures> struct Constructors {
};

// Picks one function of an overloaded name: Resolve<float() const>(&Vector2D::GetClosestAngleDeg).
template <typename Signature, typename C> constexpr auto Resolve(Signature C::*member)
{
    // The explicit Signature picks which overload the member address converts to; the pointer
    // itself comes back unchanged.
    return member;
}
template <typename Signature> constexpr Signature* Resolve(Signature* function)
{
    return function;
}

template <typename T> struct IsOverloadSet : std::false_type {
};
template <typename... F> struct IsOverloadSet<OverloadSet<F...>> : std::true_type {
};

template <typename T> struct IsConstructors : std::false_type {
};
template <typename... S> struct IsConstructors<Constructors<S...>> : std::true_type {
};

// &T::operator() is ill-formed when operator() is overloaded or a template, as in a generic
// lambda, so such types count as having no call operator and are not function-like.
template <typename T, typename = void> struct HasCallOperator : std::false_type {
};
template <typename T>
struct HasCallOperator<T, std::void_t<decltype(&T::operator())>> : std::true_type {
};

// Everything that binds as a Lua function.
template <typename T>
constexpr bool IsFunctionLike = (std::is_pointer_v<T> &&
                                 std::is_function_v<std::remove_pointer_t<T>>) ||
                                std::is_member_function_pointer_v<T> || HasCallOperator<T>::value
                                || IsOverloadSet<T>::value || IsConstructors<T>::value;

// The Lua arguments of one C++ signature: where each sits on the stack, and how each is checked.
template <typename... A> class ArgumentList {
public:
    // kSlots is never 0, so the per-argument arrays stay valid with no parameters; kArity is the
    // number of Lua values the whole signature takes, the sum of what each Param consumes.
    static constexpr std::size_t kCount = sizeof...(A);
    static constexpr std::size_t kSlots = kCount == 0 ? 1 : kCount;
    static constexpr int kArity = (0 + ... + Param<A>::consumes);

    // With no parameters the single record slot is value-initialized to null and is never read.
    explicit ArgumentList(TypeRegistry& registry) : mRecords{Param<A>::Record(registry)...} {}

    // Strict: every argument has exactly the wanted type (overload choice).
    bool Matches(lua_State* L, void** slots) const
    {
        // The && fold stops at the first argument that fails the strict check.
        return MatchAll(L, slots, std::index_sequence_for<A...>{});
    }

    // Lenient (booleans by truth); returns 0, or the error code of the first bad argument.
    int Validate(lua_State* L, void** slots) const
    {
        return ValidateAll(L, slots, std::index_sequence_for<A...>{});
    }

    template <typename G> decltype(auto) Apply(lua_State* L, void** slots, G& function) const
    {
        return ApplyAll(L, slots, function, std::index_sequence_for<A...>{});
    }

    // True when the first argument is an object of `type` or of one of its bases, taken by
    // reference or pointer.
    bool FirstIsSelfOf(const TypeRecord& type) const
    {
        // Only a first parameter that Param marks as kSelf can be a self; the record of that
        // parameter must be `type` itself or one of its bases.
        if constexpr (kCount > 0) {
            if constexpr (Param<std::tuple_element_t<0, std::tuple<A...>>>::kSelf) {
                return type.DerivesFrom(*mRecords[0]);
            }
        }
        return false;
    }

    // Describes the first argument's object (stack position, address, size, record) for
    // Result<R>::Push; empty when that argument is not a self or its slot is null.
    SelfInfo Self(void** slots) const
    {
        if constexpr (kCount > 0) {
            using First = Param<std::tuple_element_t<0, std::tuple<A...>>>;
            if constexpr (First::kSelf) {
                if (slots[0]) {
                    return SelfInfo{kPositions[0], slots[0], sizeof(typename First::Object),
                                    mRecords[0]};
                }
            }
        }
        return SelfInfo{};
    }

private:
    // Worked example: parameters consuming 1, 2 and 1 values get positions 1, 2 and 4. The
    // trailing 0 keeps the consumes array non-empty when A is empty.
    static constexpr std::array<int, kSlots> Positions()
    {
        std::array<int, kSlots> positions{};
        int consumes[] = {Param<A>::consumes..., 0};
        int position = 1;
        for (std::size_t i = 0; i < kCount; ++i) {
            positions[i] = position;
            position += consumes[i];
        }
        return positions;
    }
    static constexpr std::array<int, kSlots> kPositions = Positions();

    template <std::size_t... I>
    bool MatchAll(lua_State* L, void** slots, std::index_sequence<I...>) const
    {
        (void)L;
        (void)slots;
        return (Param<A>::Check(L, kPositions[I], mRecords[I], true, slots[I]) && ...);
    }

    template <std::size_t... I>
    int ValidateAll(lua_State* L, void** slots, std::index_sequence<I...>) const
    {
        (void)L;
        (void)slots;
        // Once error is set, the remaining checks are skipped, so only the first bad argument
        // pushes its message and gives its code.
        int error = 0;
        ((error == 0 && !Param<A>::Check(L, kPositions[I], mRecords[I], false, slots[I])
              ? (Param<A>::PushMismatch(L, kPositions[I], mRecords[I]),
                 error = ArgumentError(kPositions[I]))
              : 0),
         ...);
        return error;
    }

    template <typename G, std::size_t... I>
    decltype(auto) ApplyAll(lua_State* L, void** slots, G& function,
                            std::index_sequence<I...>) const
    {
        (void)L;
        (void)slots;
        // Each argument is read by its fixed position, so the unspecified order in which C++
        // evaluates the Get calls does not change which value each parameter gets.
        return std::invoke(function, Param<A>::Get(L, kPositions[I], slots[I])...);
    }

    std::array<TypeRecord*, kSlots> mRecords;
};

// One C++ function as a form of a Lua function.
template <typename F, typename R, typename... A>
class FunctionCandidate : public ArgumentList<A...> {
public:
    FunctionCandidate(TypeRegistry& registry, F function)
        : ArgumentList<A...>(registry), mFunction(std::move(function)),
          mResult(ResultRecord(registry))
    {
    }

    int Call(lua_State* L, void** slots)
    {
        // A void function returns no values to Lua.
        if constexpr (std::is_void_v<R>) {
            this->Apply(L, slots, mFunction);
            return 0;
        } else {
            // Self is taken from the slots before the call, alongside the arguments the function
            // receives.
            SelfInfo self = this->Self(slots);
            // decltype(auto) keeps a returned reference as a reference, so Result<R>::Push is
            // given the referenced object itself rather than a copy.
            decltype(auto) result = this->Apply(L, slots, mFunction);
            return Result<R>::Push(L, std::forward<decltype(result)>(result), mResult, self);
        }
    }

private:
    static TypeRecord* ResultRecord(TypeRegistry& registry)
    {
        if constexpr (std::is_void_v<R>) {
            return nullptr;
        } else {
            return Result<R>::Record(registry);
        }
    }

    F mFunction;
    TypeRecord* mResult;
};

// One constructor signature: builds a Lua-owned object in place.
template <typename T, typename... A> class ConstructorCandidate : public ArgumentList<A...> {
public:
    explicit ConstructorCandidate(TypeRegistry& registry)
        : ArgumentList<A...>(registry), mType(&RecordOf<T>(registry))
    {
    }

    int Call(lua_State* L, void** slots)
    {
        // Forwards the converted arguments to PushOwned, which leaves the new object on the stack;
        // hence Call always returns 1.
        auto construct = [this, L](auto&&... args) {
            PushOwned<T>(L, *mType, std::forward<decltype(args)>(args)...);
        };
        this->Apply(L, slots, construct);
        return 1;
    }

private:
    TypeRecord* mType;
};

template <typename Signature> struct ConstructorFor;
template <typename T, typename... A> struct ConstructorFor<T(A...)> {
    using type = ConstructorCandidate<T, A...>;
};

template <typename F, typename R, typename... A>
FunctionCandidate<F, R, A...> MakeCandidateFrom(TypeRegistry& registry, F function, TypeList<A...>)
{
    return FunctionCandidate<F, R, A...>(registry, std::move(function));
}

// Traits::Args is passed only as a tag; its types become the candidate's argument list.
template <typename F> auto MakeCandidate(TypeRegistry& registry, F function)
{
    using Traits = FunctionTraits<F>;
    return MakeCandidateFrom<F, typename Traits::Result>(registry, std::move(function),
                                                         typename Traits::Args{});
}

// A function with one form: arguments beyond its own are ignored, missing ones read as nil, and the
// first bad argument is reported as such.
template <typename Candidate> class SingleCallable final : public Callable {
public:
    explicit SingleCallable(Candidate candidate) : mCandidate(std::move(candidate)) {}

    int Invoke(lua_State* L) override
    {
        // Filled by Validate and then read by Call for the same invocation.
        void* slots[Candidate::kSlots];
        int error = mCandidate.Validate(L, slots);
        // A nonzero code from Validate is returned as it is, with its message already pushed; Call
        // runs only when every argument passed.
        return error ? error : mCandidate.Call(L, slots);
    }

    bool TakesSelf(const TypeRecord& type) const override { return mCandidate.FirstIsSelfOf(type); }

private:
    Candidate mCandidate;
};

// A function with several forms: the first, in registration order, that takes exactly as many
// arguments as given and whose every argument matches strictly.
template <typename... Candidates> class OverloadCallable final : public Callable {
public:
    explicit OverloadCallable(Candidates... candidates) : mCandidates(std::move(candidates)...) {}

    int Invoke(lua_State* L) override
    {
        // A form is tried only when its kArity equals this count, so extra or missing arguments
        // rule it out, unlike in SingleCallable.
        int count = lua_gettop(L);
        // One array, sized for the largest form, serves all forms; the chosen form's Matches fills
        // it just before its Call reads it.
        void* slots[std::max({Candidates::kSlots...})];
        int results = 0;
        bool called = false;
        // Worked example: with forms of arity 0 and 2 and two arguments given, the first is
        // skipped by arity and the second is matched; once called is true the || fold stops trying
        // later forms.
        std::apply(
            [&](auto&... candidate) {
                ((!called && std::decay_t<decltype(candidate)>::kArity == count &&
                          candidate.Matches(L, slots)
                      ? (results = candidate.Call(L, slots), called = true)
                      : false) ||
                 ...);
            },
            mCandidates);
        if (!called) {
            lua_pushstring(L, "sol: no matching function call takes this number of arguments and "
                              "the specified types");
            // Returned when no form matched, after the message has been pushed.
            return kRaiseWithWhere;
        }
        return results;
    }

    bool TakesSelf(const TypeRecord& type) const override
    {
        // True only if every form takes a self of `type`; one form without such a first argument
        // makes it false.
        return std::apply(
            [&](const auto&... candidate) { return (candidate.FirstIsSelfOf(type) && ...); },
            mCandidates);
    }

private:
    std::tuple<Candidates...> mCandidates;
};

template <typename... Candidates>
std::unique_ptr<Callable> MakeCallableFrom(Candidates... candidates)
{
    // One form gets lenient checking and per-argument errors; two or more get strict overload
    // matching.
    if constexpr (sizeof...(Candidates) == 1) {
        return std::make_unique<SingleCallable<Candidates...>>(std::move(candidates)...);
    } else {
        return std::make_unique<OverloadCallable<Candidates...>>(std::move(candidates)...);
    }
}

template <typename... Signatures>
std::unique_ptr<Callable> MakeConstructors(TypeRegistry& registry, Constructors<Signatures...>)
{
    return MakeCallableFrom(typename ConstructorFor<Signatures>::type(registry)...);
}

template <typename F> std::unique_ptr<Callable> MakeCallable(TypeRegistry& registry, F&& function)
{
    using B = std::decay_t<F>;
    if constexpr (IsOverloadSet<B>::value) {
        // The stored forms are passed as lvalues into MakeCandidate, which takes its function by
        // value, so each candidate holds a copy and the set is left intact.
        return std::apply(
            [&](auto&... forms) { return MakeCallableFrom(MakeCandidate(registry, forms)...); },
            function.functions);
    } else if constexpr (IsConstructors<B>::value) {
        return MakeConstructors(registry, function);
    } else {
        // B(...) makes the decayed copy, or move for an rvalue, that the candidate stores.
        return MakeCallableFrom(MakeCandidate(registry, B(std::forward<F>(function))));
    }
}

// Pushes a bound function for anything function-like (a lua_CFunction as it is), any other value as
// PushValue does.
template <typename V> void PushFunctionOrValue(lua_State* L, V&& value)
{
    using B = std::decay_t<V>;
    // A lua_CFunction is also a function pointer and would satisfy IsFunctionLike, so it must be
    // tested first to be pushed as it is instead of being wrapped.
    if constexpr (std::is_same_v<B, lua_CFunction>) {
        lua_pushcfunction(L, value);
    } else if constexpr (IsFunctionLike<B>) {
        TypeRegistry& registry = TypeRegistry::Of(L);
        // The registry of this state receives the Callable through Keep, and the result of Keep is
        // what gets pushed.
        PushCallable(L, registry.Keep(MakeCallable(registry, std::forward<V>(value))));
    } else {
        PushValue(L, std::forward<V>(value));
    }
}

} // namespace Vessin::Lua
