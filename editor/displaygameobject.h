#pragma once
#include "editor/idisplaystrategy.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace Vessin {

class EditorCommandSystem;
class GameObject;

// The inspector's panel for one game object of the live scene: name, tag, prefab link, every
// component's own panel, and the add and remove buttons. Every change goes through the command
// system, so each is one undo step.
class DisplayGameObject : public IDisplayStrategy {
public:
    // One item of a component popup: its label, when it is offered, and what choosing it does.
    struct ComponentItem {
        const char* label;
        bool (*enabled)(const std::bitset<32>& mask);
        void (*apply)(EditorCommandSystem& commands, GameObject& object);
    };

    // The one display of the process, made on first use.
    static DisplayGameObject& Instance();

    // Draws nothing for -1, an id outside the live scene's objects or an inactive object.
    void Display() override;
    void Reset() override { mSelectedId = -1; }

    // The add button and its popup; true when a component was added.
    static bool DisplayAddComponentButton(GameObject& object);
    // The remove button and its popup; true when something was chosen.
    static bool DisplayRemoveComponentButton(GameObject& object);
    // A right-click item "Remove Component" on the last drawn item that removes the sprite.
    static void DrawRemoveComponentContextItem(GameObject& object);

    // The popups' items in their order.
    static const std::vector<ComponentItem>& AddComponentItems();
    static const std::vector<ComponentItem>& RemoveComponentItems();

    // Nothing is inspected until something is selected.
    int32_t mSelectedId = -1;

private:
    static void DrawObject(GameObject& object);
    static void DrawPrefabLine(GameObject& object);
    static bool DrawComponentPopup(const char* button, const char* tooltip, const char* popup,
                                   const std::vector<ComponentItem>& items, GameObject& object);
};

} // namespace Vessin
