/*
 * Tests the sprite sheet animation inspector, with two data sets added to the engine's animation
 * system and a sprite and animation component on the fixture's object. The animation component is
 * the panel each frame draws. Tests pick items from its combos, drag the sequence rate and press
 * its button, then check fields, the edited flag and the command history; each edit must be one
 * undo step, while opening the tool records none.
 */
#include "inspectorfixture.h"

#include "editor/editoranimationtool.h"
#include "editor/editorwindowsmanager.h"
#include "graphics/animationsystem.h"
#include "graphics/spriteanimationcomponent.h"
#include "graphics/spritecomponent.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace Vessin {
namespace {

const char* const kPanel = "Sprite Sheet Animation";

// An object with a sprite and its animation, and two data sets in the store: "hero" with the
// sequence "Walk" at 12 frames a second, and "slime" with "Hop".
class SpriteAnimationInspectorTest : public ComponentInspectorTest {
protected:
    void SetUp() override
    {
        ComponentInspectorTest::SetUp();
        AddData("hero", "hero_sheet", "Walk", 12.0f);
        AddData("slime", "slime_sheet", "Hop", 8.0f);
        sprite = Owner().AddComponent<SpriteComponent>();
        animation = Owner().AddComponent<SpriteAnimationComponent>();
        panel = animation;
    }

    void AddData(const std::string& name, const std::string& texture, const std::string& sequence,
                 float fps)
    {
        AnimationData data;
        data.mName = name;
        data.mTexture = texture;
        // Each sequence gets one 16 by 16 frame at the sheet's origin.
        data.mSequences[sequence].frames.push_back({0.0f, 0.0f, 16.0f, 16.0f});
        data.mSequences[sequence].fps = fps;
        engine->mAnimationSystem->AddAnimationData(std::move(data));
    }

    // Opens the combo and chooses the item of that label from its list.
    void Choose(ImGuiID combo, const char* item)
    {
        Click(Find(combo));
        // The list is a popup window of its own, drawn over the panel.
        Click(Find(ImHashStr(item, 0, ImHashStr("##Combo_00", 0, 0))));
    }

    SpriteComponent* sprite = nullptr;
    SpriteAnimationComponent* animation = nullptr;
};

TEST_F(SpriteAnimationInspectorTest, ChoosingADataSetSetsItAndTheSpritesTextureInOneUndoStep)
{
    animation->mAnimName = "hero";
    sprite->mTextureName = "hero_sheet";
    // Choosing a data set also copies that set's texture name onto the sprite; undo restores both.
    Choose(ItemId({kPanel, "Animation Data"}), "slime");
    EXPECT_TRUE(edited);
    EXPECT_EQ(animation->mAnimName, "slime");
    EXPECT_EQ(sprite->mTextureName, "slime_sheet");
    EXPECT_TRUE(animation->mStartSeqName.empty()) << "the sequences stay as they were";
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(animation->mAnimName, "hero");
    EXPECT_EQ(sprite->mTextureName, "hero_sheet");
}

TEST_F(SpriteAnimationInspectorTest, ChoosingAStartingSequencePlaysIt)
{
    animation->mAnimName = "slime";
    // The choice sets both the starting and current sequence and copies the sequence's rate of 8.
    Choose(ItemId({kPanel, "Starting Sequence"}), "Hop");
    EXPECT_TRUE(edited);
    EXPECT_EQ(animation->mStartSeqName, "Hop");
    EXPECT_EQ(animation->mCurrSeqName, "Hop");
    EXPECT_EQ(animation->mFPS, 8.0f);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_TRUE(animation->mStartSeqName.empty());
}

TEST_F(SpriteAnimationInspectorTest, ADragOfTheSequencesRateIsOneUndoStep)
{
    animation->mAnimName = "hero";
    // Makes Walk current, so the panel shows its FPS field and the component copies 12.
    animation->ChangeAnimState("Walk");
    DragRight(ItemId({kPanel, "FPS"}));
    EXPECT_TRUE(edited);
    const AnimationSequence* walk =
        engine->mAnimationSystem->FindAnimationData("hero")->FindSequence("Walk");
    // 12 plus 0.1 times 50 pixels is 17, written to the data set's sequence, which other
    // components share.
    EXPECT_FLOAT_EQ(walk->fps, 17.0f) << "speed 0.1 over 50 pixels, on the shared sequence";
    EXPECT_EQ(animation->mFPS, 12.0f) << "the component takes it at its next change";
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(walk->fps, 12.0f);
}

TEST_F(SpriteAnimationInspectorTest, TheButtonOpensTheAnimationTool)
{
    auto* tool = editor->windowsManager->GetWindow<EditorAnimationTool>();
    ASSERT_NE(tool, nullptr);
    // Closed first, so only the click can open it.
    tool->mOpen = false;
    Click(Find(ItemId({kPanel, "Open Animation Editor"})));
    EXPECT_TRUE(tool->mOpen);
    EXPECT_EQ(Commands().UndoCount(), 0u);
}

} // namespace
} // namespace Vessin
