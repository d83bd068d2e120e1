/*
 * Tests the sprite component's inspector panel, run headless with graphics started so that typed
 * mesh names are resolved against loaded models. SetUp starts graphics, then creates a GUI with no
 * window, then adds a sprite to a new object in the live scene and hands it to the panel driver.
 * Each test types into a field addressed by its item id path. It then checks the edited flag, the
 * printed output, the sprite's fields and the editor's command history.
 */
#include "inspectorfixture.h"

#include "graphics/spritecomponent.h"
#include "objects/factory.h"
#include "support/graphicsfixture.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

// The sprite's panel with graphics running, so the names typed into it are resolved.
class SpriteInspectorTest : public GraphicsTest, public PanelDriver {
protected:
    void SetUp() override
    {
        Start();
        gui = std::make_unique<HeadlessGui>();
        Scene& live = engine->mFactory->GetLiveScene();
        GameObject& object = *live.GetObjectHolder().Get(live.CreateGameObject());
        sprite = object.AddComponent<SpriteComponent>();
        panel = sprite;
    }

    void TearDown() override
    {
        // The GUI is released before the graphics fixture's own teardown, the reverse of the order
        // SetUp built them in.
        gui.reset();
        GraphicsTest::TearDown();
    }

    SpriteComponent* sprite = nullptr;
};

TEST_F(SpriteInspectorTest, AnUnknownMeshTypedInFallsBackToTheDefaultWithItsLine)
{
    // A known starting name, so a fallback after the failed lookup is visible as the same name and
    // model.
    sprite->mMeshName = "Default Rect";
    TypeInto(ItemId({"Sprite Renderer", "Mesh"}), "Z");
    EXPECT_TRUE(edited);
    EXPECT_NE(printed.find("[SpriteComponent] No Mesh found for name : "), std::string::npos)
        << printed;
    EXPECT_EQ(sprite->mMeshName, "Default Rect");
    EXPECT_EQ(sprite->mMesh, graphics->FindModel("Default Rect"));
    EXPECT_EQ(engine->mEditorSystem->commandSystem.UndoCount(), 1u) << "the typing is one step";
}

TEST_F(SpriteInspectorTest, AnOrderInLayerTypedInIsNoStepButTellsTheMarkerToLookAgain)
{
    const EditorCommandSystem& commands = engine->mEditorSystem->commandSystem;
    // A snapshot of the change counter, so an unrecorded change shows up as growth even though the
    // undo count stays at zero.
    const uint64_t changes = commands.Changes();
    // The field of the integer input, whose id scope is its label.
    TypeInto(ItemId({"Sprite Renderer", "Order In Layer", ""}), "5");
    EXPECT_NE(sprite->mnOrderInLayer, 0);
    EXPECT_EQ(commands.UndoCount(), 0u) << "the order in layer stays out of the history";
    EXPECT_GT(commands.Changes(), changes)
        << "the sprite panel must call NoteUnrecordedChange when the order changes, or the "
           "unsaved marker stays clear";
}

} // namespace
} // namespace Vessin
