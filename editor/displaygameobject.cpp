/*
 * Draws the inspector for the selected object of the live scene. It shows the name, tag, prefab
 * controls, each component's and behaviour's own panel, and the add and remove popups. The popups
 * come from static tables of label, mask test and action, and every action goes through the editor
 * command system. Script removals requested while panels draw are queued and applied after the
 * panels, as direct list edits that are noted as changed but not recorded. The selection is kept
 * as an id plus a generation, so an object reusing a freed slot is not shown.
 */
#include "editor/displaygameobject.h"

#include "editor/editorinspector.h"
#include "editor/editorsystem.h"
#include "editor/undowidgets.h"
#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"
#include "objects/structureversion.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace Vessin {

namespace {

// The fixed size of the two centred popup buttons.
constexpr float kButtonWidth = 200.0f;
constexpr float kButtonHeight = 30.0f;

// Disables an add entry once the object already has that kind, so at most one is added through the
// menu.
template <int Bit> bool Lacks(const std::bitset<32>& mask)
{
    return !mask[Bit];
}

template <int Bit> bool Has(const std::bitset<32>& mask)
{
    return mask[Bit];
}

// Lua scripts are always enabled, since an object may hold several.
bool Always(const std::bitset<32>&)
{
    return true;
}

// A sprite animation can only be added over a sprite and only once.
bool HasSpriteWithoutAnimation(const std::bitset<32>& mask)
{
    return mask[SPRITE] && !mask[NEW_SPRITE_ANIMATION];
}

template <class T> void AddComponentTo(EditorCommandSystem& commands, GameObject& object)
{
    commands.AddComponent<T>(&object);
}

// The sprite and the animation that needs it go together, as one undo step.
void RemoveSpriteAndAnimation(EditorCommandSystem& commands, GameObject& object)
{
    // The record makes the sprite and its animation one undo step.
    commands.StartRecord();
    commands.RemoveComponent<SpriteComponent>(&object);
    // The animation is removed only if the object has one; this is read after the sprite's removal
    // command.
    if (object.mComponentMask[NEW_SPRITE_ANIMATION])
        commands.RemoveComponent<SpriteAnimationComponent>(&object);
    commands.EndRecord();
}

} // namespace

DisplayGameObject& DisplayGameObject::Instance()
{
    // Function-local static, made on first use and shared by all callers.
    static DisplayGameObject instance;
    return instance;
}

const std::vector<DisplayGameObject::ComponentItem>& DisplayGameObject::AddComponentItems()
{
    // The entry order is the menu order; each entry pairs a label with its enable test on the
    // component mask and the command it runs.
    static const std::vector<ComponentItem> items = {
        {"Sprite Renderer", Lacks<SPRITE>, AddComponentTo<SpriteComponent>},
        {"Rigidbody 2D", Lacks<RIGIDBODY>, AddComponentTo<RigidbodyComponent>},
        {"Lua Script", Always, AddComponentTo<LuaScriptComponent>},
        {"Camera", Lacks<CAMERA>, AddComponentTo<CameraComponent>},
        {"Sprite Sheet Animation", HasSpriteWithoutAnimation,
         AddComponentTo<SpriteAnimationComponent>},
        {"UI Component", Lacks<UI>, AddComponentTo<UIComponent>},
        {"UI Text Renderer", Lacks<UI_TEXT>, AddComponentTo<UITextComponent>},
        {"Finite State Machine (Lua)", Lacks<AI_STATE>, AddComponentTo<AIStateComponent>},
        {"AI Navigation", Lacks<AI_NAVIGATION>, AddComponentTo<AINavigationComponent>},
        {"Directional Light", Lacks<DIRECTIONAL_LIGHT>, AddComponentTo<DirectionalLightComponent>},
        {"Audio Source", Lacks<AUDIO_SOURCE>, AddComponentTo<AudioSourceComponent>},
    };
    return items;
}

const std::vector<DisplayGameObject::ComponentItem>& DisplayGameObject::RemoveComponentItems()
{
    // Sprite uses RemoveSpriteAndAnimation, so removing it also takes off a dependent animation.
    static const std::vector<ComponentItem> items = {
        {"Sprite", Has<SPRITE>, RemoveSpriteAndAnimation},
        {"Transform", Has<TRANSFORM>, RemoveComponentOf<TransformComponent>},
        {"Rigid Body", Has<RIGIDBODY>, RemoveComponentOf<RigidbodyComponent>},
        {"Script", Has<SCRIPT>, RemoveComponentOf<LuaScriptComponent>},
        {"Camera", Has<CAMERA>, RemoveComponentOf<CameraComponent>},
        {"Sprite Animation", Has<NEW_SPRITE_ANIMATION>,
         RemoveComponentOf<SpriteAnimationComponent>},
        {"AI State", Has<AI_STATE>, RemoveComponentOf<AIStateComponent>},
        {"AI Navigation", Has<AI_NAVIGATION>, RemoveComponentOf<AINavigationComponent>},
        {"UI Component", Has<UI>, RemoveComponentOf<UIComponent>},
        {"UI Text", Has<UI_TEXT>, RemoveComponentOf<UITextComponent>},
    };
    return items;
}

void DisplayGameObject::Inspect(int32_t id)
{
    mSelectedId = id;
    // The generation recorded here lets Display tell whether the slot still holds this object.
    mSelectedGeneration = gEngine->mFactory->GetLiveScene().GetObjectHolder().GetGeneration(id);
}

void DisplayGameObject::Display()
{
    // -1 means nothing is selected.
    if (mSelectedId == -1)
        return;
    // The ID scope keeps these widget ids apart from other windows.
    ImGui::PushID("DisplayGameObject");
    const ObjectHolder& objects = gEngine->mFactory->GetLiveScene().GetObjectHolder();
    GameObject* object = gEngine->mFactory->GetGameObject(mSelectedId);
    // A gone, inactive or replaced object draws nothing, but the selection is kept.
    if (object && object->mActive && objects.GetGeneration(mSelectedId) == mSelectedGeneration)
        DrawObject(*object);
    ImGui::PopID();
}

void DisplayGameObject::DrawObject(GameObject& object)
{
    ImGui::TextColored(ImVec4(0.0f, 1.0f, 0.0f, 1.0f), "Game Object");
    // Name and tag are edited in place through the undo-aware text widget.
    EditInputText("Name", &object.mName, "");
    EditInputText("Tag", &object.mTag, "");
    Tooltip("Similar names in a scene is discouraged.");

    ImGui::Separator();
    DrawPrefabLine(object);

    ImGui::Separator();
    // Copies: a panel may add or remove while the lists are walked.
    const std::vector<IComponent*> components = object.mComponents;
    for (IComponent* component : components) {
        ImGui::PushID(component);
        component->DrawInspector();
        ImGui::PopID();
    }
    const std::vector<IBehavior*> behaviors = object.mBehaviors;
    for (IBehavior* behavior : behaviors) {
        ImGui::PushID(behavior);
        behavior->DrawInspector();
        ImGui::PopID();
    }
    // The queued script removals are applied after both loops, so no panel sees its list change
    // while it draws.
    Instance().ApplyBehaviorRemovals(object);

    ImGui::Separator();
    DisplayAddComponentButton(object);
    DisplayRemoveComponentButton(object);
}

void DisplayGameObject::RemoveBehaviorsAfterLoop(const GameObject& object, const std::string& name)
{
    // Only the object's address and the script name are queued; the next ApplyBehaviorRemovals for
    // that object acts on them.
    Instance().mPendingBehaviorRemovals.emplace_back(&object, name);
}

void DisplayGameObject::ApplyBehaviorRemovals(GameObject& object)
{
    EditorCommandSystem& commands = EditorCommands();
    // Entries for another object are skipped here, but the clear at the end drops them as well.
    for (const auto& [marked, name] : mPendingBehaviorRemovals) {
        if (marked != &object)
            continue;
        std::vector<IBehavior*>& behaviors = object.mBehaviors;
        // Each removed script's place once those before it are gone: the commands that name a
        // script by its place no longer find a removed one, and find the others moved up.
        std::vector<uint32_t> places;
        // kept counts surviving scripts ahead of each match. For [A, X, B, X] with name X, places
        // becomes [1, 2].
        uint32_t kept = 0;
        for (const IBehavior* behavior : behaviors) {
            if (behavior->Name == name)
                places.push_back(kept);
            else
                ++kept;
        }
        // Each matching script is marked destroyed as it is erased from the list.
        behaviors.erase(std::remove_if(behaviors.begin(), behaviors.end(),
                                       [&name = name](IBehavior* behavior) {
                                           if (behavior->Name != name)
                                               return false;
                                           behavior->mState = kStateDestroyed;
                                           return true;
                                       }),
                        behaviors.end());
        // The mask bit goes only when no behaviour is left, since this list holds only scripts.
        if (behaviors.empty())
            object.mComponentMask.reset(SCRIPT);
        // The sweeps gather their hooks again.
        StructureVersion::Bump();
        // Places are reported in ascending order, each as it stands once the earlier matches are
        // gone.
        for (uint32_t place : places)
            commands.mHandles.ComponentRemoved(object, SCRIPT, place);
        // Not undoable, but what the scene saves has changed.
        if (!places.empty())
            commands.NoteUnrecordedChange(&object);
    }
    mPendingBehaviorRemovals.clear();
}

void DisplayGameObject::DrawPrefabLine(GameObject& object)
{
    ImGui::Text("Prefab: ");
    ImGui::SameLine();
    ImGui::TextDisabled("(?)");
    const float width = ImGui::GetContentRegionAvail().x;
    // A prefab-made object shows Select and Apply; any other object shows Save as Prefab.
    if (!object.mPrefabName.empty()) {
        Tooltip("This Object was created by a prefab.\nPress Select to view the Prefab this "
                "object was created by.\nApply does not work yet...");
        if (ImGui::Button("Select", ImVec2(width * 0.5f, 0.0f)))
            gEngine->mEditorSystem->eventManager->Dispatch(
                EditorInspector::OnDisplayPrefabEditorEvent{object.mPrefabName});
        ImGui::SameLine();
        // Apply is drawn, but its click is not handled.
        ImGui::Button("Apply", ImVec2(ImGui::GetContentRegionAvail().x, 0.0f));
        return;
    }
    Tooltip("Click Save as prefab to save this gameobject as a prefab.\nThis game object will "
            "automatically be binded to that prefab.\nMore of a precautionary measure in case "
            "Drag Drop breaks.");
    if (ImGui::Button("Save as Prefab", ImVec2(width, 0.0f)))
        gEngine->mFactory->SavePrefab(object);
}

bool DisplayGameObject::DisplayAddComponentButton(GameObject& object)
{
    ImGui::PushID("DisplayAddComponentButton");
    const bool added = DrawComponentPopup("Add Component", "Adds a component to the game object.",
                                          "Add Components", AddComponentItems(), object);
    ImGui::PopID();
    return added;
}

bool DisplayGameObject::DisplayRemoveComponentButton(GameObject& object)
{
    return DrawComponentPopup("Remove Component", "Removes a component from the game object.",
                              "Remove Components## Inspector Game Object", RemoveComponentItems(),
                              object);
}

bool DisplayGameObject::DrawComponentPopup(const char* button, const char* tooltip,
                                           const char* popup,
                                           const std::vector<ComponentItem>& items,
                                           GameObject& object)
{
    // Centres the fixed-width button; max keeps the indent at zero when the region is narrower
    // than the button.
    const float indent = (ImGui::GetContentRegionAvail().x - kButtonWidth) * 0.5f;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, indent));
    if (ImGui::Button(button, ImVec2(kButtonWidth, kButtonHeight)))
        ImGui::OpenPopup(popup);
    Tooltip(tooltip);
    // A closed popup returns false without drawing the items.
    if (!ImGui::BeginPopup(popup))
        return false;
    bool chosen = false;
    for (const ComponentItem& item : items) {
        // The enable test greys out entries that do not apply to the current mask.
        if (ImGui::MenuItem(item.label, nullptr, false, item.enabled(object.mComponentMask))) {
            item.apply(EditorCommands(), object);
            chosen = true;
        }
    }
    ImGui::EndPopup();
    return chosen;
}

void DisplayGameObject::DrawRemoveComponentContextItem(GameObject& object)
{
    // This context item always removes the sprite component alone.
    DrawRemoveContextItem(object, &RemoveComponentOf<SpriteComponent>);
}

void DisplayGameObject::DrawRemoveContextItem(GameObject& object, Apply remove)
{
    if (!ImGui::BeginPopupContextItem())
        return;
    if (ImGui::MenuItem("Remove Component"))
        remove(EditorCommands(), object);
    ImGui::EndPopup();
}

bool DisplayGameObject::BeginComponentPanel(const char* title, const IComponent& component,
                                            Apply remove)
{
    // Without an ImGui context no panel is opened.
    if (!ImGui::GetCurrentContext())
        return false;
    // Panels start open the first time they are drawn, after which the user's choice is kept.
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    if (!ImGui::TreeNodeEx(title, ImGuiTreeNodeFlags_Framed))
        return false;
    // The remove context item needs an owner; a component without one gets only the panel.
    if (GameObject* owner = component.GetOwner())
        DrawRemoveContextItem(*owner, remove);
    return true;
}

void DisplayGameObject::Tooltip(const char* text)
{
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", text);
}

void DisplayGameObject::BeginReadOnly()
{
    ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
    // The disabled flag blocks input, and half the current alpha dims the widgets.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.5f);
}

void DisplayGameObject::EndReadOnly()
{
    // The pops mirror BeginReadOnly's pushes in reverse order.
    ImGui::PopStyleVar();
    ImGui::PopItemFlag();
}

} // namespace Vessin
