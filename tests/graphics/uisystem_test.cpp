#include "graphics/uisystem.h"
#include "objects/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vessin {
namespace {

using Sample = UISystem::MouseSample;

// A script stand-in that writes down the mouse hooks it gets.
class RecordingBehavior : public IBehavior {
public:
    IComponent* Clone() const override { return nullptr; }
    COMPONENT_TYPES GetType() const override { return SCRIPT; }
    void OnMouseEnter() override { calls.push_back("Enter"); }
    void OnMouseOver() override { calls.push_back("Over"); }
    void OnMouseExit() override { calls.push_back("Exit"); }
    void OnMouseDown() override { calls.push_back("Down"); }
    void OnMouseDrag() override { calls.push_back("Drag"); }
    void OnMouseUp() override { calls.push_back("Up"); }

    std::vector<std::string> calls;
};

// The left button as the input system reports it in one step.
enum class Button { Up, Pressed, Held, Released };

Sample At(int x, int y, Button button = Button::Up)
{
    const bool pressed = button == Button::Pressed;
    const bool held = pressed || button == Button::Held;
    return {x, y, pressed, held, button == Button::Released, 1280, 720};
}

// 1280 x 720 with the object at (0, 0) of size (100, 50): hovered for 590 < x < 690 and
// 335 < y < 385, never on an edge.
TEST(UISystem, HitTestIsStrictInWindowPixels)
{
    struct Case {
        int x;
        int y;
        bool hovered;
    };
    const std::vector<Case> cases = {
        {640, 360, true},  {591, 336, true},  {689, 384, true},  {590, 360, false},
        {690, 360, false}, {640, 335, false}, {640, 385, false}, {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UISystem::IsHovered(At(c.x, c.y), 0.0f, 0.0f, 100.0f, 50.0f), c.hovered)
            << c.x << ", " << c.y;
    // y upwards from the centre: an object at (100, 100) lies right of and above the centre.
    EXPECT_TRUE(UISystem::IsHovered(At(740, 260), 100.0f, 100.0f, 10.0f, 10.0f));
}

// At any other window size the test follows the picture: the 1280 x 720 canvas stretched over the
// letterboxed band. The object at (200, -100) of size (100, 50) spans canvas x 150 to 250 and
// y -125 to -75.
TEST(UISystem, HitTestFollowsThePictureAtAnyWindowSize)
{
    struct Case {
        int width, height;
        int x, y;
        bool hovered;
    };
    const std::vector<Case> cases = {
        // 1.5 times the canvas: x 1185 to 1335, y 652.5 to 727.5.
        {1920, 1080, 1260, 690, true},
        {1920, 1080, 1184, 690, false},
        {1920, 1080, 1186, 690, true},
        {1920, 1080, 1260, 652, false},
        {1920, 1080, 1260, 727, true},
        {1920, 1080, 1260, 728, false},
        // Taller: a band 562 high, 68 above the bottom: x 617.2 to 695.3, y 409.5 to 448.6.
        {1000, 700, 656, 430, true},
        {1000, 700, 617, 430, false},
        {1000, 700, 618, 430, true},
        {1000, 700, 656, 409, false},
        {1000, 700, 656, 448, true},
        {1000, 700, 656, 449, false},
        // Wider: a band 711 wide, 284 from the left: x 722.8 to 778.4, y 241.7 to 269.4.
        {1280, 400, 750, 255, true},
        {1280, 400, 722, 255, false},
        {1280, 400, 778, 255, true},
        {1280, 400, 779, 255, false},
        {1280, 400, 750, 241, false},
        {1280, 400, 750, 242, true},
        // No picture, nothing to hit.
        {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Sample sample = At(c.x, c.y);
        sample.width = c.width;
        sample.height = c.height;
        EXPECT_EQ(UISystem::IsHovered(sample, 200.0f, -100.0f, 100.0f, 50.0f), c.hovered)
            << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
    }
}

class UISystemTest : public ::testing::Test {
protected:
    // An object with a transform of size (100, 50) at the centre, a UI component and the script.
    GameObject& AddButton(bool transform = true, bool ui = true)
    {
        GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
        if (transform)
            object.AddComponent<TransformComponent>()->scale = {100.0f, 50.0f, 1.0f};
        if (ui)
            object.AddComponent<UIComponent>();
        object.AttachBehavior(&script);
        return object;
    }

    // One step with the sample; returns the hooks it called.
    std::vector<std::string> Step(const Sample& sample)
    {
        script.calls.clear();
        UISystem::UpdateMouseStates(scene, sample);
        UISystem::CallMouseHooks(scene);
        return script.calls;
    }

    Scene scene{"ui"};
    RecordingBehavior script;
};

using Calls = std::vector<std::string>;

TEST_F(UISystemTest, HooksFollowTheMouseInOrder)
{
    AddButton();
    EXPECT_EQ(Step(At(0, 0)), Calls{});
    EXPECT_EQ(Step(At(640, 360)), (Calls{"Enter", "Over"}));
    EXPECT_EQ(Step(At(641, 360)), Calls{"Over"});
    EXPECT_EQ(Step(At(641, 360, Button::Pressed)), (Calls{"Over", "Down", "Drag"}));
    EXPECT_EQ(Step(At(641, 360, Button::Held)), (Calls{"Over", "Drag"}));
    EXPECT_EQ(Step(At(641, 360, Button::Released)), (Calls{"Over", "Up"}));
    EXPECT_EQ(Step(At(10, 10)), Calls{"Exit"});
    EXPECT_EQ(Step(At(10, 10)), Calls{});
}

TEST_F(UISystemTest, PressOutsideRecordsButCallsNothing)
{
    GameObject& button = AddButton();
    EXPECT_EQ(Step(At(10, 10, Button::Pressed)), Calls{});
    const UIComponent& ui = *button.GetComponent<UIComponent>();
    EXPECT_TRUE(ui.mbPressed);
    EXPECT_TRUE(ui.mbHeld);
    EXPECT_FALSE(ui.mbHover);
}

TEST_F(UISystemTest, InactiveObjectKeepsItsFlags)
{
    GameObject& button = AddButton();
    Step(At(640, 360));
    button.mActive = false;
    EXPECT_EQ(Step(At(10, 10)), Calls{});
    EXPECT_TRUE(button.GetComponent<UIComponent>()->mbHover);
}

// A UI object without a transform is never hovered; a script object with the UI bit but no UI
// component gets no hooks.
TEST_F(UISystemTest, MissingPartsMeanNoHover)
{
    GameObject& bare = AddButton(false);
    EXPECT_EQ(Step(At(640, 360)), Calls{});
    EXPECT_FALSE(bare.GetComponent<UIComponent>()->mbHover);

    Scene other("other");
    GameObject& object = *other.GetObjectHolder().Get(other.CreateGameObject());
    object.AddComponent<TransformComponent>()->scale = {100.0f, 50.0f, 1.0f};
    object.AttachBehavior(&script);
    object.mComponentMask.set(UI);
    script.calls.clear();
    UISystem::UpdateMouseStates(other, At(640, 360));
    UISystem::CallMouseHooks(other);
    EXPECT_EQ(script.calls, Calls{});
}

} // namespace
} // namespace Vessin
