#pragma once

#include <cstddef>
#include <utility>

// Every component kind, once: X(enumerator, type number, class, JSON key, reached by number).
// The type number is the component's bit in its object's component mask and selects the scene
// pool that holds it, so it must never change for a class. "Reached by number" marks the kinds
// that the type-driven add and remove, which scripts call, handle. The per-kind code of the game
// object and the scene is generated from this table; a new kind is one row here and its class.
#define VESSIN_COMPONENT_KINDS(X)                                                                  \
    X(TRANSFORM, 0, TransformComponent, "Transform", true)                                         \
    X(SPRITE, 1, SpriteComponent, "Sprite", true)                                                  \
    X(RIGIDBODY, 2, RigidbodyComponent, "Rigidbody", true)                                         \
    X(SCRIPT, 3, LuaScriptComponent, "Script", true)                                               \
    X(CAMERA, 4, CameraComponent, "Camera", true)                                                  \
    X(NEW_SPRITE_ANIMATION, 5, SpriteAnimationComponent, "SpriteAnimation", true)                  \
    X(UI, 6, UIComponent, "UI", true)                                                              \
    X(UI_TEXT, 7, UITextComponent, "UIText", true)                                                 \
    X(AI_STATE, 8, AIStateComponent, "AI_State", true)                                             \
    X(AI_NAVIGATION, 9, AINavigationComponent, "AI_Navigation", true)                              \
    X(DIRECTIONAL_LIGHT, 10, DirectionalLightComponent, "Directional Light", false)                \
    X(AUDIO_SOURCE, 11, AudioSourceComponent, "Audio Source", false)

// The component classes by number.
enum COMPONENT_TYPES {
#define VESSIN_COMPONENT_ENUMERATOR(name, type, cls, key, byNumber) name = type,
    VESSIN_COMPONENT_KINDS(VESSIN_COMPONENT_ENUMERATOR)
#undef VESSIN_COMPONENT_ENUMERATOR
};

namespace Vessin {

#define VESSIN_COMPONENT_DECLARATION(name, type, cls, key, byNumber) class cls;
VESSIN_COMPONENT_KINDS(VESSIN_COMPONENT_DECLARATION)
#undef VESSIN_COMPONENT_DECLARATION

// One row of the table as a type: Class, kType, kKey and kByNumber.
template <COMPONENT_TYPES Type> struct ComponentKind;

#define VESSIN_COMPONENT_KIND(name, type, cls, key, byNumber)                                      \
    template <> struct ComponentKind<name> {                                                       \
        using Class = cls;                                                                         \
        static constexpr COMPONENT_TYPES kType = name;                                             \
        static constexpr const char* kKey = key;                                                   \
        static constexpr bool kByNumber = byNumber;                                                \
    };
VESSIN_COMPONENT_KINDS(VESSIN_COMPONENT_KIND)
#undef VESSIN_COMPONENT_KIND

#define VESSIN_COMPONENT_ONE(name, type, cls, key, byNumber) +1
constexpr std::size_t kComponentKindCount = 0 VESSIN_COMPONENT_KINDS(VESSIN_COMPONENT_ONE);
#undef VESSIN_COMPONENT_ONE

namespace ComponentKindDetail {

// The kinds are walked by type number, so the numbers must count up from 0 in table order.
constexpr bool NumbersCountUp()
{
    std::size_t next = 0;
    bool inOrder = true;
#define VESSIN_COMPONENT_IN_ORDER(name, type, cls, key, byNumber)                                  \
    inOrder = inOrder && type == next++;
    VESSIN_COMPONENT_KINDS(VESSIN_COMPONENT_IN_ORDER)
#undef VESSIN_COMPONENT_IN_ORDER
    return inOrder;
}
static_assert(NumbersCountUp(), "component type numbers must count up from 0 without gaps");

template <class Function, std::size_t... Types>
void ForEach(Function& function, std::index_sequence<Types...>)
{
    (function(ComponentKind<static_cast<COMPONENT_TYPES>(Types)>{}), ...);
}

template <class Function, std::size_t... Types>
bool Visit(int type, Function& function, std::index_sequence<Types...>)
{
    return ((type == static_cast<int>(Types) &&
             function(ComponentKind<static_cast<COMPONENT_TYPES>(Types)>{})) ||
            ...);
}

template <template <class> class Wrap, class Sequence> struct Classes;
template <template <class> class Wrap, std::size_t... Types>
struct Classes<Wrap, std::index_sequence<Types...>> {
    template <template <class...> class List>
    using Into = List<Wrap<typename ComponentKind<static_cast<COMPONENT_TYPES>(Types)>::Class>...>;
};

} // namespace ComponentKindDetail

// Calls the function with every ComponentKind, in type order.
template <class Function> void ForEachComponentKind(Function function)
{
    ComponentKindDetail::ForEach(function, std::make_index_sequence<kComponentKindCount>{});
}

// The function's bool for the ComponentKind of that type number; false when no kind has it.
template <class Function> bool VisitComponentKind(int type, Function function)
{
    return ComponentKindDetail::Visit(type, function,
                                      std::make_index_sequence<kComponentKindCount>{});
}

// List<Wrap<class>...> over every component class in type order, e.g. a tuple of pools.
template <template <class...> class List, template <class> class Wrap>
using EachComponentClass = typename ComponentKindDetail::Classes<
    Wrap, std::make_index_sequence<kComponentKindCount>>::template Into<List>;

} // namespace Vessin
