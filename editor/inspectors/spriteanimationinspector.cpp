// The sprite animation's inspector panel: the data set and starting sequence choices, the frame
// rate shared by everyone playing the sequence, and the playback state.

#include "editor/displaygameobject.h"
#include "editor/editoranimationtool.h"
#include "editor/editorcommandsystem.h"
#include "editor/editorsystem.h"
#include "editor/editorwindowsmanager.h"
#include "editor/undowidgets.h"
#include "engine/engine.h"
#include "graphics/animationsystem.h"
#include "graphics/spriteanimationcomponent.h"
#include "graphics/spritecomponent.h"
#include "objects/gameobject.h"

#include <imgui.h>

#include <string>

namespace Vessin {

namespace {

const ImVec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// Sets the animation tool's open flag when the editor, its windows manager and the window all
// exist. Otherwise the button does nothing.
void OpenAnimationTool()
{
    EditorSystem* editor = gEngine->mEditorSystem;
    EditorAnimationTool* tool = editor && editor->windowsManager
                                    ? editor->windowsManager->GetWindow<EditorAnimationTool>()
                                    : nullptr;
    if (tool)
        tool->mOpen = true;
}

// The data set and the sprite's texture change as one undo step; the texture is resolved at once.
void ChooseAnimationData(SpriteAnimationComponent& animation, const AnimationData& data)
{
    GameObject* owner = animation.GetOwner();
    SpriteComponent* sprite = owner ? owner->GetComponent<SpriteComponent>() : nullptr;
    EditorCommandSystem& commands = EditorCommands();
    // StartRecord and EndRecord bracket both edits, so one undo restores the data set name and the
    // sprite's texture name together. Without a sprite, only the name is recorded.
    commands.StartRecord();
    commands.EditData(&animation.mAnimName, data.mName);
    if (sprite)
        commands.EditData(&sprite->mTextureName, data.mTexture);
    commands.EndRecord();
    // ResolveTexture runs after the name has been set, so the sprite's texture follows the new
    // name in this same frame.
    if (sprite)
        sprite->ResolveTexture();
}

// True when a data set was chosen.
bool DrawAnimationDataCombo(SpriteAnimationComponent& animation, AnimationSystem& store)
{
    // ImGui requires EndCombo only when BeginCombo returned true, which is why a closed list
    // returns early.
    if (!ImGui::BeginCombo("Animation Data", animation.mAnimName.c_str()))
        return false;
    bool chosen = false;
    for (const auto& [name, data] : store.mAnimations) {
        // The entry matching mAnimName is drawn selected. Clicking any entry, including the
        // current one, applies it again and reports a change.
        if (ImGui::Selectable(name.c_str(), name == animation.mAnimName)) {
            ChooseAnimationData(animation, data);
            chosen = true;
        }
    }
    ImGui::EndCombo();
    return chosen;
}

// True when a sequence was chosen; it starts playing at once.
bool DrawStartingSequenceCombo(SpriteAnimationComponent& animation, const AnimationData& data)
{
    if (!ImGui::BeginCombo("Starting Sequence", animation.mStartSeqName.c_str()))
        return false;
    bool chosen = false;
    for (const auto& [name, sequence] : data.mSequences) {
        if (ImGui::Selectable(name.c_str(), name == animation.mStartSeqName)) {
            // Only the name goes through the command system. ChangeAnimState switches the playing
            // sequence directly.
            EditorCommands().EditData(&animation.mStartSeqName, name);
            animation.ChangeAnimState(name);
            chosen = true;
        }
    }
    ImGui::EndCombo();
    return chosen;
}

void FlagText(const char* label, bool set)
{
    ImGui::TextColored(set ? kGreen : kRed, "%s", label);
}

void DrawDebugInfo(const SpriteAnimationComponent& animation)
{
    if (!ImGui::TreeNode("DEBUG INFO"))
        return;
    ImGui::Text("Sequence Name: %s", animation.mCurrSeqName.c_str());
    ImGui::Text("Frame number: %f", animation.mFrameNumber);
    ImGui::Text("FPS: %f", animation.mFPS);
    FlagText("Looping", animation.mIsLooping);
    FlagText("Play Reverse", animation.mIsReverse);
    ImGui::TreePop();
}

} // namespace

bool SpriteAnimationComponent::DrawInspector()
{
    if (!DisplayGameObject::BeginComponentPanel("Sprite Sheet Animation", *this))
        return false;
    if (ImGui::Button("Open Animation Editor"))
        OpenAnimationTool();
    bool changed = false;
    AnimationSystem* store = gEngine->mAnimationSystem;
    if (store)
        changed |= DrawAnimationDataCombo(*this, *store);
    // The lookup uses mAnimName after the combo, so a data set chosen this frame already fills the
    // sequence list below.
    const AnimationData* data = store ? store->FindAnimationData(mAnimName) : nullptr;
    if (data) {
        changed |= DrawStartingSequenceCombo(*this, *data);
        if (mCurrentSequence) {
            ImGui::TextColored(kRed, "Changes will apply to everyone!!!");
            // mCurrentSequence points at sequence data rather than a copy held by this component,
            // so the drag edits that sequence's rate itself.
            changed |= EditDragFloat("FPS", &mCurrentSequence->fps, 0.1f, 0.0f, 0.0f);
        }
        DrawDebugInfo(*this);
    } else {
        ImGui::TextColored(kRed, "No Animation Data Found");
    }
    // Pairs with the panel begun at the top; the early return skips it when that panel did not
    // open.
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
