// The top-down recipes of the game maker's guide, run from docs/topdown in an engine on the fake
// platform: enemies spawned from a prefab run their AI state machines, the player aims at the
// pointer through the UI strips and the camera, and walls stop the player while enemies cannot
// push it, whether each pass of the frame loop takes one step or many.
#include "scripting/guideexample.h"

#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/transformcomponent.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

// INPUT_KEY codes of the keys the player script reads.
constexpr int kLeftButton = 1;
constexpr int kD = 68;
// Canvas units per world unit: the 1280 x 720 canvas over the camera's 16 x 9 units.
constexpr float kCanvasPerUnit = 80.0f;
// Where the player stops at the wall: the wall's left face minus half the player's width.
constexpr float kStopX = 6.5f - 0.25f - 0.4f;

class TopDownGuideTest : public GuideExampleTest {
protected:
    void SetUp() override
    {
        CopyExample("topdown");
        const std::string machine = "resource/scripts/__ENGINE/ai_state.lua";
        folder->Write(machine, ReadWholeFile(fs::path(VESSIN_SOURCE_DIR) / "game" / machine));
        StartExample();
    }

    // The ids the spawner keeps, and its enemy at a 1-based index, as Lua expressions.
    static constexpr const char* kEnemies =
        "Factory:FindGameObjectByName('Spawner'):GetComponentScript():GetEnvironment().Enemies";
    static std::string Enemy(int index)
    {
        return std::string("Factory:GetGameObject(") + kEnemies + "[" + std::to_string(index) +
               "])";
    }
    std::string StateOf(int index)
    {
        return Evaluate(Enemy(index) + ":GetComponentScript():GetEnvironment().AI_STATE_Current()");
    }
    glm::vec3 PositionOf(int index)
    {
        return glm::vec3(std::stof(Evaluate(Enemy(index) + ".transform:GetPosition().x")),
                         std::stof(Evaluate(Enemy(index) + ".transform:GetPosition().y")), 0.0f);
    }

    glm::vec3& Player()
    {
        return engine->mFactory->FindGameObjectByName("Player")->GetComponentTransform()->position;
    }

    // Puts the mouse pointer over a world point, through the camera at the origin.
    void PointAt(const glm::vec3& world)
    {
        PointAtCanvas(world.x * kCanvasPerUnit, world.y * kCanvasPerUnit);
    }
};

TEST_P(TopDownGuideTest, SpawnedEnemiesChaseThePlayer)
{
    RunFor(2.5f);
    ASSERT_EQ(Evaluate(std::string("#") + kEnemies), "2")
        << "the spawner makes an enemy every two seconds, the first at once";
    for (int index : {1, 2}) {
        EXPECT_EQ(StateOf(index), "Chase")
            << "an enemy made by Instantiate must run its state machine from its first step";
        const glm::vec3 start = PositionOf(index);
        RunFor(0.5f);
        EXPECT_LT(glm::length(PositionOf(index) - Player()), glm::length(start - Player()))
            << "enemy " << index << " heads for the player";
    }
}

TEST_P(TopDownGuideTest, ABulletFiredAtThePointerStunsTheEnemyThere)
{
    RunFor(0.5f);
    PointAt(PositionOf(1));
    Pass();
    const glm::vec3 pointer(std::stof(Evaluate("Pointer.World().x")),
                            std::stof(Evaluate("Pointer.World().y")), 0.0f);
    EXPECT_LT(glm::length(pointer - PositionOf(1)), 0.5f)
        << "Pointer.World() is the pointer's place in the world, to within a strip";

    platform.keys[kLeftButton] = 0x80;
    for (int step = 0; step < 120 && StateOf(1) == "Chase"; step += GetParam()) {
        PointAt(PositionOf(1));
        Pass();
    }
    platform.keys[kLeftButton] = 0;
    EXPECT_EQ(StateOf(1), "Stunned") << "the bullet's trigger hook changed the enemy's state";
    // Bullets still in flight may stun it again; each stun lasts a second.
    RunFor(2.5f);
    EXPECT_EQ(StateOf(1), "Chase") << "once no bullet hits it, it chases again";
}

TEST_P(TopDownGuideTest, WallsStopThePlayerAndEnemiesCannotPushIt)
{
    platform.keys[kD] = 0x80;
    RunFor(3.0f);
    platform.keys[kD] = 0;
    Pass();
    EXPECT_NEAR(Player().x, kStopX, 0.05f) << "the wall stops the player";

    // The enemies reach the player and stay on it; it does not move.
    const glm::vec3 held = Player();
    RunFor(6.0f);
    EXPECT_LT(glm::length(PositionOf(1) - Player()), 1.0f) << "the first enemy reached the player";
    EXPECT_NEAR(Player().x, held.x, 1e-4f);
    EXPECT_NEAR(Player().y, held.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(StepsPerPass, TopDownGuideTest, ::testing::Values(1, 8), StepsPerPassName);

} // namespace
} // namespace Vessin
