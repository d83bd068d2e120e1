#pragma once
#include "editor/editorcommandsystem.h"
#include "editor/idisplaystrategy.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vessin {

class GameObject;
class IComponent;

// The inspector's panel for one game object of the live scene: name, tag, prefab link, every
// component's own panel, and the add and remove buttons. Every change goes through the command
// system, so each is one undo step.
class DisplayGameObject : public IDisplayStrategy {
public:
    using Apply = void (*)(EditorCommandSystem& commands, GameObject& object);

    // One item of a component popup: its label, when it is offered, and what choosing it does.
    struct ComponentItem {
        const char* label;
        bool (*enabled)(const std::bitset<32>& mask);
        Apply apply;
    };

    // The one display of the process, made on first use.
    static DisplayGameObject& Instance();

    // Shows that object of the live scene from now on.
    void Inspect(int32_t id);
    // Draws nothing for -1, an id outside the live scene's objects, an inactive object or one that
    // took the slot after the inspected object was removed.
    void Display() override;
    void Reset() override { mSelectedId = -1; }

    // The add button and its popup; true when a component was added.
    static bool DisplayAddComponentButton(GameObject& object);
    // The remove button and its popup; true when something was chosen.
    static bool DisplayRemoveComponentButton(GameObject& object);
    // A right-click item "Remove Component" on the last drawn item that removes the sprite.
    static void DrawRemoveComponentContextItem(GameObject& object);
    // The same item, removing through the given call.
    static void DrawRemoveContextItem(GameObject& object, Apply remove);

    // A component's panel: a framed tree node, open the first time it shows, whose header offers
    // "Remove Component" through the given call while the component has an owner. True while
    // open; the caller then pops the node.
    // False without a GUI context.
    static bool BeginComponentPanel(const char* title, const IComponent& component, Apply remove);
    // The same, removing a component of T's kind.
    template <class T> static bool BeginComponentPanel(const char* title, const T& component)
    {
        return BeginComponentPanel(title, component, &RemoveComponentOf<T>);
    }
    // Marks every behaviour of that name for removal from the object once the loop over its
    // panels is done (so no panel pulls a behaviour from under the loop). Not undoable.
    static void RemoveBehaviorsAfterLoop(const GameObject& object, const std::string& name);
    // The text as a tooltip while the last drawn item is hovered.
    static void Tooltip(const char* text);
    // Items drawn between these only show values: inactive, at half the style's alpha.
    static void BeginReadOnly();
    static void EndReadOnly();

    // The popups' items in their order.
    static const std::vector<ComponentItem>& AddComponentItems();
    static const std::vector<ComponentItem>& RemoveComponentItems();

    // Nothing is inspected until something is selected.
    int32_t mSelectedId = -1;
    // The generation of the inspected object's slot.
    uint32_t mSelectedGeneration = 0;

private:
    template <class T>
    static void RemoveComponentOf(EditorCommandSystem& commands, GameObject& object)
    {
        commands.RemoveComponent<T>(&object);
    }
    static void DrawObject(GameObject& object);
    // Removes the marked behaviours of this object: destroyed, and the SCRIPT bit cleared when
    // none is left. Every mark is dropped then, whichever object it names.
    void ApplyBehaviorRemovals(GameObject& object);
    static void DrawPrefabLine(GameObject& object);
    static bool DrawComponentPopup(const char* button, const char* tooltip, const char* popup,
                                   const std::vector<ComponentItem>& items, GameObject& object);

    std::vector<std::pair<const GameObject*, std::string>> mPendingBehaviorRemovals;
};

} // namespace Vessin
