// The platformer recipes of the game maker's guide, run from docs/platformer in an engine on the
// fake platform: the player jumps only while standing, rides the moving platform and faces the
// way it runs, whether each pass of the frame loop takes one step or many (all physics steps of a
// pass come before its script steps).
#include "scripting/guideexample.h"

#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/transformcomponent.h"
#include "physics/rigidbodycomponent.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace Vessin {
namespace {

// INPUT_KEY codes of the keys the player script reads.
constexpr int kSpace = 32;
constexpr int kLeft = 37;
constexpr int kRight = 39;
// player.lua's jumpSpeed: the vertical velocity a jump sets.
constexpr float kJumpSpeed = 7.0f;
// Where the player stands on the ground: its top is at -3.5 and the player is 0.8 high.
constexpr float kStandingY = -3.1f;
// A trigger in mid-air, beside the platform's path, added to the example's scene by the test.
constexpr float kCoinX = 6.0f;
constexpr float kCoinY = 1.0f;

// A static trigger box at the coin's place, as a coin would be.
nlohmann::json Coin()
{
    nlohmann::json coin = nlohmann::json::parse(R"({"Name": "Coin", "Tag": "", "Prefab": "",
        "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0},
            "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 0.6, "y": 0.6, "z": 1}},
        "Rigidbody": {"Enabled": true, "Body Type": 0, "Collider": 0, "Collision Mode": 1,
            "Use Gravity": false, "Gravity Scale": 1, "Use Damping": false, "Linear Damping": 1,
            "Angular Damping": 1, "Fix Rotation": true, "Mass": 1, "Inertia": 1, "Density": 1,
            "Restitution": 0, "Static Friction": 0, "Dynamic Friction": 0,
            "Velocity": {"x": 0, "y": 0, "z": 0}, "Force": {"x": 0, "y": 0, "z": 0},
            "Angular Velocity": 0, "Torque": 0, "Radius Scale": 1, "Width Scale": 1,
            "Height Scale": 1}}})");
    coin["Components"]["Transform"]["Position"] = {{"x", kCoinX}, {"y", kCoinY}, {"z", 0.0f}};
    return coin;
}

// The example game with a coin added, started in game mode.
class PlatformerGuideTest : public GuideExampleTest {
protected:
    void SetUp() override
    {
        CopyExample("platformer");
        const std::string scenePath = "resource/scene/logo.scene";
        nlohmann::json scene = nlohmann::json::parse(ReadWholeFile(scenePath));
        scene["Scene"].push_back(Coin());
        folder->Write(scenePath, scene.dump(2));
        StartExample();
        // Then the player lands.
        RunFor(1.5f);
        ASSERT_NEAR(Position().y, kStandingY, 0.1f) << "the player has landed on the ground";
    }

    // A key pressed and released within one pass: it reads as pressed in that pass.
    void TapThenPass(int key)
    {
        platform.PressKey(key);
        platform.ReleaseKey(key);
        Pass();
    }

    GameObject& Named(const std::string& name)
    {
        GameObject* object = engine->mFactory->FindGameObjectByName(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    glm::vec3& Position(const std::string& name = "Player")
    {
        return Named(name).GetComponentTransform()->position;
    }
    Math::Vector2D& Velocity() { return Named("Player").GetComponentRigidbody()->velocity; }
};

TEST_P(PlatformerGuideTest, JumpsOnlyWhileStanding)
{
    TapThenPass(kSpace);
    EXPECT_EQ(Velocity().y, kJumpSpeed) << "standing on the ground, Space jumps";

    // The release reads in the next pass; a new press can come in the one after.
    Pass();
    RunFor(0.2f);
    ASSERT_GT(Position().y, kStandingY + 0.5f) << "the player is in the air";
    TapThenPass(kSpace);
    EXPECT_LT(Velocity().y, kJumpSpeed - 0.5f) << "no jump in the air";

    RunFor(2.5f);
    ASSERT_NEAR(Position().y, kStandingY, 0.1f) << "the player has landed again";
    TapThenPass(kSpace);
    EXPECT_EQ(Velocity().y, kJumpSpeed) << "landed, Space jumps again";
}

TEST_P(PlatformerGuideTest, ATriggerBelowIsNoFloor)
{
    // The player's centre just above the coin's: the contact's normal, seen from the player,
    // points down as a floor's would.
    Position() = glm::vec3(kCoinX, kCoinY + 0.1f, 0.0f);
    Velocity() = Math::Vector2D(0.0f, 0.0f);
    TapThenPass(kSpace);
    EXPECT_LE(Velocity().y, 0.0f) << "touching a trigger, the player still falls";
}

TEST_P(PlatformerGuideTest, RidesTheMovingPlatformBothWays)
{
    // Dropped onto the middle of the platform; once it stands, it keeps its place on it.
    const glm::vec3 platform = Position("Platform");
    Position() = glm::vec3(platform.x, platform.y + 0.61f, 0.0f);
    Velocity() = Math::Vector2D(0.0f, 0.0f);
    RunFor(0.5f);
    const float offset = Position().x - Position("Platform").x;
    ASSERT_LT(std::fabs(offset), 0.5f) << "the player landed on the platform";
    float lowest = Position("Platform").x;
    float highest = lowest;
    for (int step = 0; step < 5 * 60; step += GetParam()) {
        Pass();
        const glm::vec3 now = Position("Platform");
        lowest = std::fmin(lowest, now.x);
        highest = std::fmax(highest, now.x);
        ASSERT_NEAR(Position().x - now.x, offset, 0.05f) << "after " << step << " steps";
        ASSERT_GT(Position().y, now.y) << "the player stays on top";
    }
    EXPECT_LT(lowest, -3.0f) << "the platform went left";
    EXPECT_GT(highest, 3.0f) << "the platform went right";
    TapThenPass(kSpace);
    EXPECT_EQ(Velocity().y, kJumpSpeed) << "on the platform, Space jumps";
}

TEST_P(PlatformerGuideTest, FacesTheWayItRunsAndStillStands)
{
    const float width = Named("Player").GetComponentTransform()->scale.x;
    const float start = Position().x;
    platform.keys[kLeft] = 0x80;
    RunFor(0.25f);
    platform.keys[kLeft] = 0;
    Pass();
    EXPECT_EQ(Named("Player").GetComponentTransform()->scale.x, -width) << "mirrored";
    EXPECT_LT(Position().x, start - 0.5f) << "ran left";
    EXPECT_NEAR(Position().y, kStandingY, 0.1f) << "the mirrored collider still stands";
    TapThenPass(kSpace);
    EXPECT_EQ(Velocity().y, kJumpSpeed) << "and still finds the floor";

    RunFor(2.5f);
    platform.keys[kRight] = 0x80;
    Pass();
    platform.keys[kRight] = 0;
    EXPECT_EQ(Named("Player").GetComponentTransform()->scale.x, width) << "facing right again";
}

INSTANTIATE_TEST_SUITE_P(StepsPerPass, PlatformerGuideTest, ::testing::Values(1, 8),
                         StepsPerPassName);

} // namespace
} // namespace Vessin
