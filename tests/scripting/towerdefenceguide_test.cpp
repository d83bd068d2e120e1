// The tower defence of the game maker's guide, run from docs/towerdefence in an engine on the fake
// platform: enemies from a prefab with children walk the waypoints of the path in order and go
// with their children, the speed button doubles the game and P pauses it, the tower's button laid
// over the tower from its world place opens a popup that takes no clicks while hidden, and an
// enemy's body turns while its health bar stays level, whether each pass of the frame loop takes
// one step or many.
#include "scripting/guideexample.h"

#include "graphics/uitextcomponent.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/transformcomponent.h"
#include "scripting/ainavigationcomponent.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// INPUT_KEY codes of the keys and buttons the scripts read.
constexpr int kLeftButton = 1;
constexpr int kP = 80;
// Passes a test waits at most for the game to get somewhere; far beyond what it needs.
constexpr int kPatience = 2000;
// The waypoints W1 .. W4 of the scene's path.
const std::vector<glm::vec2> kRoute = {{-8.5f, 2.0f}, {-2.0f, 2.0f}, {-2.0f, -2.0f}, {8.5f, -2.0f}};
// Where the popup's panel stands on the canvas while shown, and the speed button.
const glm::vec2 kPanel{0.0f, 120.0f};
const glm::vec2 kSpeedButton{560.0f, 315.0f};

float DistanceToSegment(const glm::vec2& point, const glm::vec2& a, const glm::vec2& b)
{
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(point - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(point - (a + t * ab));
}

class TowerDefenceGuideTest : public GuideExampleTest {
protected:
    void SetUp() override
    {
        CopyExample("towerdefence");
        StartExample();
    }

    // An object of the scene by name; a missing one fails the test, and the camera (slot 0)
    // stands in for it so that the test ends without a crash.
    GameObject& Find(const std::string& name)
    {
        GameObject* object = engine->mFactory->FindGameObjectByName(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : *engine->mFactory->GetGameObject(0);
    }

    static glm::vec3& At(GameObject& object) { return object.GetComponentTransform()->position; }

    // The tower script's Level, the damage of its shots, as a Lua expression.
    static constexpr const char* kTowerLevel =
        "Factory:FindGameObjectByName('Tower'):GetComponentScript():GetEnvironment().Level";

    static void SetTowerLevel(int level)
    {
        const std::string code = std::string(kTowerLevel) + " = " + std::to_string(level);
        EXPECT_TRUE(Lua::LuaState::Global().RunString(code).Valid()) << code;
    }

    static int TowerLevel() { return std::stoi(Evaluate(kTowerLevel)); }

    // Passes until the condition holds; false when the game never gets there.
    bool RunUntil(const std::function<bool()>& condition)
    {
        for (int pass = 0; pass < kPatience; ++pass) {
            if (condition())
                return true;
            Pass();
        }
        return condition();
    }

    // The first enemy, once the spawner has made it.
    GameObject& FirstEnemy()
    {
        EXPECT_TRUE(RunUntil([] { return Evaluate("next(Enemies)") != "nil"; }));
        return *engine->mFactory->GetGameObject(std::stoi(Evaluate("next(Enemies)")));
    }

    // Presses a key or button for one pass, then lets it go for one.
    void Tap(int key)
    {
        platform.keys[key] = 0x80;
        Pass();
        platform.keys[key] = 0;
        Pass();
    }

    void ClickCanvas(const glm::vec2& at)
    {
        PointAtCanvas(at.x, at.y);
        Tap(kLeftButton);
    }
};

TEST_P(TowerDefenceGuideTest, EnemiesWalkTheWaypointsInOrderAndLeaveWithTheirChildren)
{
    SetTowerLevel(0); // a tower that does no harm: every enemy escapes
    GameObject& enemy = FirstEnemy();
    const std::vector<int32_t> children = enemy.mChildren;
    ASSERT_EQ(children.size(), 2u) << "Instantiate copies the prefab's body and health bar";
    const int32_t id = enemy.mID;

    std::size_t leg = 0;
    for (int pass = 0; pass < kPatience && enemy.mActive; ++pass) {
        const glm::vec2 at(At(enemy));
        while (leg + 1 < kRoute.size() && DistanceToSegment(at, kRoute[leg], kRoute[leg + 1]) > 1e-3f)
            ++leg;
        ASSERT_LT(leg + 1, kRoute.size())
            << "off the route or back along it at (" << at.x << ", " << at.y << ")";
        Pass();
    }
    EXPECT_EQ(leg, kRoute.size() - 2) << "the enemy walked to the last waypoint";
    EXPECT_FALSE(enemy.mActive) << "an enemy at the end of the route escapes";
    for (int32_t child : children)
        EXPECT_FALSE(engine->mFactory->GetGameObject(child)->mActive)
            << "RemoveGameObject takes the children along";
    EXPECT_EQ(Evaluate("Enemies[" + std::to_string(id) + "]"), "nil");

    const auto* path = Find("Path").GetComponent<AINavigationComponent>();
    EXPECT_EQ(path->m_waypoints.size(), kRoute.size())
        << "reading the route by the count in the Tag adds no waypoint";
}

TEST_P(TowerDefenceGuideTest, TheSpeedButtonDoublesTheGameAndPPausesIt)
{
    SetTowerLevel(0);
    GameObject& enemy = FirstEnemy();
    // The first leg runs along x for 6.5 units, enough for every measure below (5.6 at most).
    const auto walked = [&] {
        const float from = At(enemy).x;
        RunFor(0.5f);
        return At(enemy).x - from;
    };
    const float normal = walked();
    EXPECT_GT(normal, 0.7f);

    ClickCanvas(kSpeedButton);
    EXPECT_EQ(Find("Speed Label").GetComponentText()->mText, "x2");
    EXPECT_NEAR(walked(), 2.0f * normal, 1e-3f) << "twice as fast";

    Tap(kP);
    EXPECT_EQ(walked(), 0.0f) << "paused";
    Tap(kP);
    EXPECT_NEAR(walked(), 2.0f * normal, 1e-3f) << "resumed at the speed it had";

    ClickCanvas(kSpeedButton);
    EXPECT_EQ(Find("Speed Label").GetComponentText()->mText, "x1");
}

TEST_P(TowerDefenceGuideTest, TheTowerButtonOpensThePopupAndAHiddenPopupTakesNoClicks)
{
    Pass();
    // The tower stands at (1, 0.5), 1 x 1 units, and the camera shows 16 x 9 units around the
    // origin: 80 canvas units to one world unit.
    GameObject& button = Find("Tower Button");
    EXPECT_EQ(glm::vec2(At(button)), glm::vec2(80.0f, 40.0f));
    EXPECT_EQ(glm::vec2(button.GetComponentTransform()->scale), glm::vec2(80.0f, 80.0f));

    GameObject& panel = Find("Popup Panel");
    GameObject& text = Find("Popup Text");
    EXPECT_GT(At(panel).y, 720.0f) << "hidden above the canvas";
    EXPECT_GT(At(text).y, 720.0f);
    ClickCanvas(kPanel);
    EXPECT_EQ(TowerLevel(), 1) << "a click where the hidden panel would be reaches nothing";

    ClickCanvas(glm::vec2(At(button)));
    EXPECT_EQ(glm::vec2(At(panel)), kPanel) << "shown in its place";
    EXPECT_EQ(At(text).y, 470.0f);
    EXPECT_EQ(text.GetComponentText()->mText, "Upgrade to level 2");

    ClickCanvas(kPanel);
    EXPECT_EQ(TowerLevel(), 2);
    EXPECT_GT(At(panel).y, 720.0f) << "hidden again";
    ClickCanvas(kPanel);
    EXPECT_EQ(TowerLevel(), 2);
}

TEST_P(TowerDefenceGuideTest, TheBodyTurnsWhileTheHealthBarStaysLevelAndShrinks)
{
    GameObject& enemy = FirstEnemy();
    GameObject& body = *enemy.FindChild("Body");
    GameObject& bar = *enemy.FindChild("Health");
    const auto facing = [](GameObject& object) {
        return glm::vec2(object.GetComponentTransform()->GetWorldRotation() *
                         glm::vec3(1.0f, 0.0f, 0.0f));
    };
    EXPECT_NEAR(glm::length(facing(body) - glm::vec2(1.0f, 0.0f)), 0.0f, 1e-4f);

    // Past W2 the path leads down, past the tower.
    ASSERT_TRUE(RunUntil([&] { return At(enemy).y < 1.5f; }));
    EXPECT_NEAR(glm::length(facing(body) - glm::vec2(0.0f, -1.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(facing(bar) - glm::vec2(1.0f, 0.0f)), 0.0f, 1e-4f);

    float shortest = bar.GetComponentTransform()->scale.x;
    ASSERT_TRUE(RunUntil([&] {
        if (enemy.mActive)
            shortest = std::min(shortest, bar.GetComponentTransform()->scale.x);
        return !enemy.mActive;
    }));
    EXPECT_LT(shortest, 0.8f) << "the tower's shots shortened the bar";
    EXPECT_FALSE(body.mActive);
    EXPECT_FALSE(bar.mActive);
}

INSTANTIATE_TEST_SUITE_P(StepsPerPass, TowerDefenceGuideTest, ::testing::Values(1, 8),
                         StepsPerPassName);

} // namespace
} // namespace Vessin
