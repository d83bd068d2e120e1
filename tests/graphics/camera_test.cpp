/*
 * Tests the camera component and the camera system. The component checks cover its default
 * orientation and projection, and the setters that tie width and height to the aspect. They also
 * check that a degenerate view keeps the last good projection, and that the JSON form reads back
 * exactly and passes errors up. The system checks place objects in the live scene of an engine
 * that is not started. They follow how the system finds a scene camera, accepts or refuses an
 * active one, updates it, and falls back when its object is removed.
 */
#include "engine/engine.h"
#include "graphics/camerasystem.h"
#include "objects/factory.h"
#include "platform/fakeplatform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Vessin {
namespace {

using json = nlohmann::json;

// Values from trigonometry are compared per component within 1e-6 rather than exactly.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
}

TEST(CameraComponent, NewCameraLooksDownMinusZThroughASixteenByNineBox)
{
    CameraComponent camera;
    ExpectNear(camera.front, {0, 0, -1});
    ExpectNear(camera.right, {1, 0, 0});
    ExpectNear(camera.up, {0, 1, 0});
    // The default box is 16 wide and 9 high around the centre, with depth from 0.01 to 250.
    EXPECT_EQ(camera.GetProjectionMatrix(), glm::ortho(-8.0f, 8.0f, -4.5f, 4.5f, 0.01f, 250.0f));
    EXPECT_EQ(camera.projectionMatrix, camera.GetProjectionMatrix());
    EXPECT_EQ(camera.GetViewMatrix(),
              glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0, 0, 10) + camera.front, camera.up));
    // The eye at z 10 sees the origin in the middle of the image.
    const glm::vec4 clip = camera.projectionMatrix * camera.viewMatrix * glm::vec4(4, -2.25f, 0, 1);
    EXPECT_NEAR(clip.x, 0.5f, 1e-6f);
    EXPECT_NEAR(clip.y, -0.5f, 1e-6f);

    camera.orthographic = false;
    camera.fieldOfView = 60;
    camera.mWidth = 4;
    camera.mHeight = 2;
    // The 60 degrees go to glm in radians, and the aspect is 4 / 2 = 2.
    const glm::mat4 expected = glm::perspective(60.0f / 180.0f * 3.1415927f, 2.0f, 0.01f, 250.0f);
    const glm::mat4 projection = camera.GetProjectionMatrix();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(projection[column][row], expected[column][row], 1e-6f)
                << "the aspect of a perspective is width over height, not the aspect field";
}

TEST(CameraComponent, SettersKeepTheAspect)
{
    CameraComponent camera;
    // The height stays at the default 9, and the width becomes 9 * 4 / 3 = 12.
    camera.SetWidthHeight(4, 3);
    EXPECT_FLOAT_EQ(camera.aspect, 1.3333334f);
    EXPECT_FLOAT_EQ(camera.mWidth, 12.0f);
    EXPECT_FLOAT_EQ(camera.mHeight, 9.0f);

    camera.SetWidthHeight(4, 0);
    EXPECT_FLOAT_EQ(camera.aspect, 1.3333334f) << "a zero height is ignored";

    // A size of 0.01 is raised to 0.05, and the width follows as the size times the aspect.
    camera.SetOrthographicSize(0.01f);
    EXPECT_FLOAT_EQ(camera.GetOrthographicSize(), 0.05f);
    EXPECT_FLOAT_EQ(camera.mWidth, 0.05f * 1.3333334f);

    // A pitch of 120 is clamped to 89 by UpdateVectors.
    camera.pitch = 120;
    camera.UpdateVectors();
    EXPECT_EQ(camera.pitch, 89.0f);
}

// A view of no size or no depth would divide by zero: the last good matrix stays.
TEST(CameraComponent, DegenerateViewKeepsThePreviousProjection)
{
    struct Case {
        const char* name;
        void (*spoil)(CameraComponent&);
    };
    const Case cases[] = {
        {"zero width",
         [](CameraComponent& c) {
             c.mWidth = 0;
         }},
        {"zero height",
         [](CameraComponent& c) {
             c.mHeight = 0;
         }},
        {"near equals far",
         [](CameraComponent& c) {
             c.nearClipPlane = c.farClipPlane = 5;
         }},
        {"perspective, zero height",
         [](CameraComponent& c) {
             c.orthographic = false;
             c.mHeight = 0;
         }},
        {"perspective, zero field of view",
         [](CameraComponent& c) {
             c.orthographic = false;
             c.fieldOfView = 0;
         }},
    };
    // Each case starts from a fresh camera, so its spoil is the only change from a good default
    // view. Both the returned matrix and the stored one must still equal the good matrix.
    for (const Case& c : cases) {
        CameraComponent camera;
        const glm::mat4 good = camera.GetProjectionMatrix();
        c.spoil(camera);
        EXPECT_EQ(camera.GetProjectionMatrix(), good) << c.name;
        EXPECT_EQ(camera.projectionMatrix, good) << c.name;
    }
}

// Orthographic is not in the JSON and keeps its default of true. The aspect comes from the size
// read: 32 / 18 = 16 / 9.
TEST(CameraComponent, JsonHoldsTheClipPlanesFieldOfViewAndSize)
{
    CameraComponent camera;
    camera.Deserialize(json::parse(R"({"Enabled": false, "NearClipPlane": 1, "FarClipPlane": 50.5,
        "FieldOfView": true, "Width": 32, "Height": 18})"));
    EXPECT_FALSE(camera.mEnabled);
    EXPECT_EQ(camera.nearClipPlane, 1.0f);
    EXPECT_EQ(camera.farClipPlane, 50.5f);
    EXPECT_EQ(camera.fieldOfView, 1.0f) << "a boolean counts as 0 or 1";
    EXPECT_EQ(camera.mWidth, 32.0f);
    EXPECT_EQ(camera.mHeight, 18.0f);
    EXPECT_TRUE(camera.orthographic);
    EXPECT_FLOAT_EQ(camera.aspect, 16.0f / 9.0f);

    json components;
    camera.Serialize(components);
    EXPECT_EQ(components, json::parse(R"({"Camera": {"Enabled": false, "FarClipPlane": 50.5,
        "FieldOfView": 1.0, "Height": 18.0, "NearClipPlane": 1.0, "Width": 32.0}})"));
}

// Through the file's text and back, as a save and an open take it: the largest float is written
// as its shortest text, 3.4028235e+38, which lies above it.
TEST(CameraComponent, EveryFloatWrittenReadsBackAsItself)
{
    // These cover the float extremes, the smallest normal and subnormal values, a value with no
    // exact binary form, and negative zero, whose sign must also survive.
    const float values[] = {
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),     0.01f,
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), -0.0f};
    for (const float value : values) {
        CameraComponent camera;
        camera.farClipPlane = value;
        json components;
        camera.Serialize(components);
        CameraComponent read;
        testing::internal::CaptureStderr();
        // The component is written to text and parsed again, so the check goes through the same
        // text a saved file would hold.
        read.Deserialize(json::parse(components.dump())["Camera"]);
        // Each value reads back without a range warning on stderr, even float's largest value,
        // whose text lies just above it.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << value;
        EXPECT_EQ(read.farClipPlane, value) << components.dump();
        EXPECT_EQ(std::signbit(read.farClipPlane), std::signbit(value)) << value;
    }
}

TEST(CameraComponent, JsonErrorsReachTheLoader)
{
    const json full = json::parse(R"({"Enabled": true, "NearClipPlane": 1, "FarClipPlane": 50,
        "FieldOfView": 45, "Width": 32, "Height": 18})");
    // For each key, dropping it makes Deserialize throw nlohmann's out_of_range, and a string
    // value makes it throw type_error.
    for (const char* key : {"NearClipPlane", "FarClipPlane", "FieldOfView", "Width", "Height"}) {
        json missing = full;
        missing.erase(key);
        CameraComponent camera;
        EXPECT_THROW(camera.Deserialize(missing), json::out_of_range) << key;

        json wrong = full;
        wrong[key] = "far";
        try {
            camera.Deserialize(wrong);
            // Reached only if Deserialize accepted the string without throwing.
            ADD_FAILURE() << key;
        } catch (const json::type_error& error) {
            EXPECT_NE(std::string(error.what()).find("type must be number, but is string"),
                      std::string::npos)
                << key;
        }
    }
}

// A live scene in a factory of an engine that is not started.
class CameraSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CameraSystem's calls are given no scene, so gEngine must point at this engine for them
        // to reach the factory's live scene.
        engine = std::make_unique<Engine>(platform, std::vector<std::string>{});
        gEngine = engine.get();
        engine->mFactory = new Factory(engine.get());
    }

    // The factory was made by hand in SetUp, so it is deleted here before the engine. gEngine is
    // then cleared so no later test sees this engine.
    void TearDown() override
    {
        delete engine->mFactory;
        engine.reset();
        gEngine = nullptr;
    }

    Scene& Live() { return engine->mFactory->GetLiveScene(); }

    // A new object with the components that the bits name: 1 transform, 2 camera.
    GameObject& Add(const std::string& name, int parts)
    {
        GameObject& object = *Live().GetObjectHolder().Get(Live().CreateGameObject());
        object.mName = name;
        if (parts & 1)
            object.AddComponent<TransformComponent>();
        // With parts 3 the object gets both components, the transform first.
        if (parts & 2)
            object.AddComponent<CameraComponent>();
        return object;
    }

    FakePlatform platform;
    std::unique_ptr<Engine> engine;
    // A system built outside the engine, holding its own editor camera.
    CameraSystem cameras;
};

TEST_F(CameraSystemTest, FindSceneCameraTakesTheLowestSlotWithBothBits)
{
    // Objects with only one of the two components are passed over.
    EXPECT_EQ(cameras.FindSceneCamera(), nullptr) << "empty scene";
    Add("no transform", 2);
    Add("no camera", 1);
    EXPECT_EQ(cameras.FindSceneCamera(), nullptr);

    GameObject& first = Add("first", 3);
    first.mActive = false;
    Add("second", 3);
    // Of two objects with both components, the one made first is found, even though it is
    // inactive.
    EXPECT_EQ(cameras.FindSceneCamera(), first.GetComponentCamera()) << "inactive still counts";

    // The first object with both bits ends the search even when its list lacks the camera.
    first.mComponents.pop_back();
    EXPECT_EQ(cameras.FindSceneCamera(), nullptr);
}

TEST_F(CameraSystemTest, FindSceneCameraByNameTakesTheFirstOfThatNameWithBothBits)
{
    Add("Eye", 1);
    GameObject& second = Add("Eye", 3);
    Add("Eye", 3);
    Add("eye", 3);
    // Names compare exactly: "eye" does not match, and an object named Eye with only a transform
    // is passed over.
    EXPECT_EQ(cameras.FindSceneCameraByName("Eye"), second.GetComponentCamera());
    EXPECT_EQ(cameras.FindSceneCameraByName("Nobody"), nullptr);
    second.mComponents.pop_back();
    EXPECT_EQ(cameras.FindSceneCameraByName("Eye"), nullptr);
}

TEST_F(CameraSystemTest, SetActiveSceneCameraRefusesWhatNoSceneObjectOwns)
{
    CameraComponent* scene = Add("Eye", 3).GetComponentCamera();
    CameraComponent loose;
    // A null pointer and a camera that no scene object holds are both refused with a message,
    // leaving the editor camera active and no scene camera set.
    for (CameraComponent* refused : {static_cast<CameraComponent*>(nullptr), &loose}) {
        ::testing::internal::CaptureStdout();
        cameras.SetActiveSceneCamera(refused);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("the active camera stays"),
                  std::string::npos);
        EXPECT_EQ(cameras.GetActiveCamera(), &cameras.mEditorCamera);
        EXPECT_EQ(cameras.mSceneCamera, nullptr);
    }
    cameras.SetActiveSceneCamera(scene);
    EXPECT_EQ(cameras.GetActiveCamera(), scene);
    EXPECT_EQ(cameras.mSceneCamera, scene);
    // Going back to the editor camera keeps the scene camera remembered.
    cameras.ResetToEditorCamera();
    EXPECT_EQ(cameras.GetActiveCamera(), &cameras.mEditorCamera);
    EXPECT_EQ(cameras.mSceneCamera, scene);
}

TEST_F(CameraSystemTest, UpdateTurnsOnlyTheActiveCameraAndFollowsItsObject)
{
    GameObject& object = Add("Eye", 3);
    CameraComponent& scene = *object.GetComponentCamera();
    object.GetComponentTransform()->position = {3, 4, 5};
    object.GetComponentTransform()->rotation = {0, 0, 90};
    scene.fieldOfView = 60;
    cameras.mEditorCamera.fieldOfView = 60;
    cameras.mEditorCamera.yawRate = 1;

    // While the editor camera is active, Update changes its field of view to 45, turns its yaw by
    // the yaw rate and zeroes the rate, and leaves the scene camera alone.
    cameras.Update(0.5f);
    EXPECT_EQ(cameras.mEditorCamera.fieldOfView, 45.0f);
    EXPECT_EQ(cameras.mEditorCamera.yaw, 285.0f);
    EXPECT_EQ(cameras.mEditorCamera.yawRate, 0.0f);
    EXPECT_EQ(scene.fieldOfView, 60.0f) << "not the active camera";

    cameras.SetActiveSceneCamera(&scene);
    cameras.Update(0.5f);
    EXPECT_EQ(scene.fieldOfView, 45.0f);
    // Once active, the scene camera takes its object's position. Its front stays -z even though
    // the object is rotated 90 degrees about z.
    EXPECT_EQ(scene.position, glm::vec3(3, 4, 5));
    ExpectNear(scene.front, {0, 0, -1});
}

TEST_F(CameraSystemTest, ActiveCameraOfARemovedObjectFallsBackToTheSceneThenTheEditorCamera)
{
    GameObject& first = Add("First", 3);
    GameObject& second = Add("Second", 3);
    cameras.SetActiveSceneCamera(first.GetComponentCamera());
    // Removing the object of the active camera makes the next Update move to the camera of the
    // remaining scene object; removing that one too falls back to the editor camera.
    Live().RemoveGameObject(first.GetID());
    cameras.Update(Engine::kFixedStep);
    EXPECT_EQ(cameras.GetActiveCamera(), second.GetComponentCamera());
    EXPECT_EQ(cameras.mSceneCamera, second.GetComponentCamera());

    Live().RemoveGameObject(second.GetID());
    cameras.Update(Engine::kFixedStep);
    EXPECT_EQ(cameras.GetActiveCamera(), &cameras.mEditorCamera);
    EXPECT_EQ(cameras.mSceneCamera, nullptr);

    // A scene load empties the pools: the pointer is never read again.
    cameras.SetActiveSceneCamera(Add("Third", 3).GetComponentCamera());
    Live().GetObjectHolder().Clear();
    Live().ClearComponents();
    cameras.Update(Engine::kFixedStep);
    EXPECT_EQ(cameras.GetActiveCamera(), &cameras.mEditorCamera);
}

} // namespace
} // namespace Vessin
