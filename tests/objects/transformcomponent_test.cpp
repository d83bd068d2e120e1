/*
 * Checks TransformComponent: its default pose, and the local matrix built from position, Euler
 * rotation in degrees and scale. It also covers Euler-quaternion conversion, turns about global
 * and local axes, world values through a parent chain, and attach and detach that keep the world
 * pose. JSON writing and reading and cloning into a scene's pool are tested as well. The helpers
 * compare vectors and matrices element by element within an absolute tolerance, and quaternions up
 * to sign.
 */
#include "objects/scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace Vessin {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// glm matrices index the column first, so the message names the failing column and then the row.
void ExpectNear(const glm::mat4& actual, const glm::mat4& expected)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], kTolerance) << "column " << c << " row " << r;
}

// The same rotation, whichever of the two signs the quaternion has.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected)
{
    // Two unit quaternions give the same rotation exactly when the absolute value of their dot
    // product is 1.
    EXPECT_NEAR(std::fabs(glm::dot(actual, expected)), 1.0f, kTolerance);
}

glm::quat AxisAngle(float degrees, const glm::vec3& axis)
{
    return glm::angleAxis(glm::radians(degrees), axis);
}

TEST(Transform, NewTransformIsTheIdentity)
{
    TransformComponent t;
    EXPECT_EQ(t.GetType(), TRANSFORM);
    EXPECT_EQ(t.parent, nullptr);
    EXPECT_EQ(t.forward2D, glm::vec3(1, 0, 0));
    EXPECT_EQ(t.orientation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(t.GetLocalMatrix(), glm::mat4(1.0f));
    EXPECT_EQ(t.forward, glm::vec3(0, 0, -1));
    EXPECT_EQ(t.right, glm::vec3(1, 0, 0));
    EXPECT_EQ(t.up, glm::vec3(0, 1, 0));
}

TEST(Transform, LocalMatrixIsTranslationRotationScale)
{
    TransformComponent t;
    t.position = {1, 2, 3};
    t.rotation = {0, 0, 90};
    t.scale = {2, 1, 1};
    // Building the matrix also refreshes the direction vectors checked below. Worked: a 90 degree
    // turn about z maps x to y, so column 0 is the x scale 2 along +y. Column 1 is +y turned to
    // -x, and the translation sits in column 3.
    const glm::mat4& m = t.GetLocalMatrix();
    ExpectNear(glm::vec3(m[0]), {0, 2, 0});
    ExpectNear(glm::vec3(m[1]), {-1, 0, 0});
    ExpectNear(glm::vec3(m[2]), {0, 0, 1});
    ExpectNear(glm::vec3(m[3]), {1, 2, 3});
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(m[0][3], 0.0f);
    // The direction vectors follow the rotation, not the scale.
    ExpectNear(t.right, {0, 1, 0});
    ExpectNear(t.up, {-1, 0, 0});
    ExpectNear(t.forward, {0, 0, -1});
}

TEST(Transform, EulerAnglesActXFirstAndConvertBack)
{
    // The expected product applies the x turn to a vector first, then y, then z.
    const glm::quat q = TransformComponent::EulerToQuaternion(10, 20, 30);
    const glm::quat expected =
        AxisAngle(30, {0, 0, 1}) * AxisAngle(20, {0, 1, 0}) * AxisAngle(10, {1, 0, 0});
    ExpectSameRotation(q, expected);
    ExpectNear(TransformComponent::QuaternionToEuler(q), {10, 20, 30});

    // At a yaw of 90 degrees both pitch arguments vanish and the singular branch answers.
    const glm::vec3 gimbal =
        TransformComponent::QuaternionToEuler(TransformComponent::EulerToQuaternion(0, 90, 0));
    EXPECT_NEAR(gimbal.x, 0.0f, kTolerance);
    EXPECT_NEAR(gimbal.y, 90.0f, 0.03f);
    EXPECT_NEAR(gimbal.z, 0.0f, kTolerance);
}

TEST(Transform, TurnsAboutGlobalAndLocalAxes)
{
    TransformComponent global;
    global.rotation = {0, 0, 90};
    // A global turn multiplies on the left of the current orientation and a local one on the
    // right. An axis of length 2 must give the same turn as the unit axis.
    global.RotateAboutGlobalAxis({2, 0, 0}, 90);
    ExpectSameRotation(global.orientation, AxisAngle(90, {1, 0, 0}) * AxisAngle(90, {0, 0, 1}));

    TransformComponent local;
    local.rotation = {0, 0, 90};
    local.RotateAboutLocalAxis({1, 0, 0}, 90);
    ExpectSameRotation(local.orientation, AxisAngle(90, {0, 0, 1}) * AxisAngle(90, {1, 0, 0}));

    // The Euler angles are the stored rotation: a matrix build must give the same turn.
    const glm::quat turned = local.orientation;
    local.GetLocalMatrix();
    ExpectSameRotation(local.orientation, turned);

    TransformComponent set;
    // SetRotation writes the quaternion back as Euler degrees, here 45 about z.
    set.SetRotation(AxisAngle(45, {0, 0, 1}));
    ExpectNear(set.rotation, {0, 0, 45});
}

// A root parent at (10, 0, 0), turned 90 degrees about z, scale 2, and its child.
class TransformChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.position = {10, 0, 0};
        parent.rotation = {0, 0, 90};
        parent.scale = {2, 2, 2};
        child.position = {1, 0, 0};
        child.rotation = {0, 0, 30};
        child.scale = {4, 2, 1};
    }

    TransformComponent parent;
    TransformComponent child;
};

TEST_F(TransformChain, WorldValuesComposeTheChain)
{
    child.parent = &parent;
    TransformComponent grandchild;
    grandchild.parent = &child;
    grandchild.position = {0, 1, 0};

    const glm::mat4 parentWorld = parent.GetLocalMatrix();
    const glm::mat4 childLocal = child.GetLocalMatrix();
    // The parent is a root, so its local matrix is also its world matrix.
    ExpectNear(child.GetWorldMatrix(), parentWorld * childLocal);
    ExpectNear(grandchild.GetWorldMatrix(), parentWorld * childLocal * grandchild.GetLocalMatrix());

    // (1, 0, 0) scaled by 2 and turned to +y, from (10, 0, 0).
    ExpectNear(child.GetWorldPosition(), {10, 2, 0});
    ExpectNear(glm::vec3(grandchild.GetWorldMatrix()[3]), grandchild.GetWorldPosition());
    // 90 degrees from the parent plus 30 from the child.
    ExpectSameRotation(grandchild.GetWorldRotation(), AxisAngle(120, {0, 0, 1}));
    // The hierarchy scale multiplies component by component: (2, 2, 2) times (4, 2, 1) is (8, 4,
    // 2), and turned 90 degrees about z that becomes (-4, 8, 2).
    ExpectNear(child.GetHierarchyScale(), {8, 4, 2});
    // The scale is carried as a direction: the parent's turn swaps x and y.
    ExpectNear(child.GetWorldScale(), {-4, 8, 2});

    // SetWorldPosition takes the point back through the parent. Worked: (8, 0, 0) is (-2, 0, 0)
    // from the parent, turned back 90 degrees to (0, 2, 0), then divided by the scale 2 to give
    // (0, 1, 0).
    child.SetWorldPosition({10, 0, 0});
    ExpectNear(child.position, {0, 0, 0});
    child.SetWorldPosition({8, 0, 0});
    ExpectNear(child.position, {0, 1, 0});
    ExpectNear(child.GetWorldPosition(), {8, 0, 0});
}

TEST_F(TransformChain, AttachAndDetachKeepTheWorldPose)
{
    child.scale = {3, 3, 3};
    const glm::vec3 localPosition = child.position;
    const glm::vec3 localRotation = child.rotation;
    const glm::mat4 world = child.GetWorldMatrix();
    const glm::quat worldRotation = child.GetWorldRotation();

    // SetParent rewrites the local values so the world pose stays put; the scale 3 becomes 3 / 2 =
    // 1.5 under the parent.
    child.SetParent(&parent);
    EXPECT_EQ(child.parent, &parent);
    ExpectNear(child.GetWorldMatrix(), world);
    ExpectNear(child.GetWorldPosition(), glm::vec3(world[3]));
    ExpectSameRotation(child.GetWorldRotation(), worldRotation);
    ExpectNear(child.scale, {1.5f, 1.5f, 1.5f});

    // Detaching converts the values back to world values, which restores the ones from before the
    // attach.
    child.DetachFromParent(&parent);
    EXPECT_EQ(child.parent, nullptr);
    ExpectNear(child.position, localPosition);
    ExpectNear(child.rotation, localRotation);
    ExpectNear(child.scale, {3, 3, 3});
}

TEST_F(TransformChain, AttachKeepsTurnsMadeSinceTheLastBuild)
{
    child.GetLocalMatrix();
    child.rotation = {0, 0, 45};
    // The rotation changed after the last matrix build, so SetParent must read the Euler angles
    // rather than the stale orientation: the world turn is 45, not 30.
    child.SetParent(&parent);
    ExpectSameRotation(child.GetWorldRotation(), AxisAngle(45, {0, 0, 1}));

    child.rotation.z += 10;
    // Under the parent the local z angle is 45 - 90 = -45. Adding 10 gives -35, and with the
    // parent's 90 the detached angle is 55.
    child.DetachFromParent(&parent);
    ExpectNear(child.rotation, {0, 0, 55});
}

TEST_F(TransformChain, ZeroScaleParentGivesNoNaN)
{
    parent.scale = {0, 2, 2};
    // Dividing by the parent's zero x scale would give infinity; the expected x scale is 0
    // instead, while y is 2 / 2 = 1.
    child.SetParent(&parent);
    EXPECT_EQ(child.scale.x, 0.0f);
    EXPECT_FLOAT_EQ(child.scale.y, 1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(child.position[i])) << i;

    child.SetWorldPosition({3, 4, 5});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(child.position[i])) << i;
}

TEST(Transform, JsonRoundTrip)
{
    TransformComponent fresh;
    nlohmann::json components;
    // Serialize adds a Transform key to the given object. The dump shows floats written as 0.0 and
    // the members in alphabetical key order, as nlohmann::json keeps object keys sorted.
    fresh.Serialize(components);
    EXPECT_EQ(components.dump(),
              R"({"Transform":{"Enabled":true,"Position":{"x":0.0,"y":0.0,"z":0.0},)"
              R"("Rotation":{"x":0.0,"y":0.0,"z":0.0},"Scale":{"x":1.0,"y":1.0,"z":1.0}}})");

    TransformComponent source;
    source.mEnabled = false;
    source.position = {1.5f, -2, 3};
    source.rotation = {10, 20, 370};
    source.scale = {0.25f, 4, 1};
    components = nlohmann::json::parse(R"({"Sprite": {"Enabled": true}})");
    // Serializing into an object that already holds other components leaves them in place.
    source.Serialize(components);
    EXPECT_TRUE(components.contains("Sprite"));

    TransformComponent read;
    // Going through the dumped text checks that every value survives printing and parsing exactly,
    // including 370 degrees unwrapped.
    read.Deserialize(nlohmann::json::parse(components.dump())["Transform"]);
    EXPECT_FALSE(read.mEnabled);
    EXPECT_EQ(read.position, source.position);
    EXPECT_EQ(read.rotation, source.rotation);
    EXPECT_EQ(read.scale, source.scale);
    EXPECT_EQ(read.orientation, glm::quat(1, 0, 0, 0)) << "refreshed by the next matrix build";
}

TEST(Transform, MissingMemberFailsAfterTheEarlierOnes)
{
    TransformComponent t;
    t.mEnabled = true;
    const auto data = nlohmann::json::parse(
        R"({"Enabled": false, "Position": {"x": 4, "y": 5, "z": 6}, "Rotation": {"x": 0, "y": 0, "z": 9}})");
    // Scale is missing, so reading throws out_of_range. Enabled and Position are already written
    // by then, while Rotation stays untouched although it is present.
    EXPECT_THROW(t.Deserialize(data), nlohmann::json::out_of_range);
    EXPECT_FALSE(t.mEnabled);
    EXPECT_EQ(t.position, glm::vec3(4, 5, 6));
    EXPECT_EQ(t.rotation, glm::vec3(0, 0, 0));

    const auto text =
        nlohmann::json::parse(R"({"Enabled": true, "Position": {"x": "a", "y": 0, "z": 0}})");
    // A string where a number belongs throws type_error.
    EXPECT_THROW(t.Deserialize(text), nlohmann::json::type_error);
}

TEST(Transform, CloneCopiesEveryFieldIntoTheOwnerScenesPool)
{
    TransformComponent loose;
    // A component with no owner scene has no pool to clone into, so Clone returns null.
    EXPECT_EQ(loose.Clone(), nullptr);

    Scene scene("");
    TransformComponent parent;
    TransformComponent* source = scene.GetComponentHolder<TransformComponent>().Create();
    source->mOwnerScene = &scene;
    source->mOwnerID = 7;
    source->mEnabled = false;
    source->position = {1, 2, 3};
    source->rotation = {4, 5, 6};
    source->scale = {7, 8, 9};
    source->parent = &parent;

    IComponent* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetType(), TRANSFORM);
    // The source took slot 0 of the pool, so the clone lands in slot 1. The parent pointer is
    // copied as is, not cloned.
    EXPECT_EQ(clone, &scene.GetComponentHolder<TransformComponent>()[1]);
    const auto& copy = static_cast<TransformComponent&>(*clone);
    EXPECT_EQ(copy.mOwnerScene, &scene);
    EXPECT_EQ(copy.mOwnerID, 7);
    EXPECT_FALSE(copy.mEnabled);
    EXPECT_EQ(copy.position, source->position);
    EXPECT_EQ(copy.rotation, source->rotation);
    EXPECT_EQ(copy.scale, source->scale);
    EXPECT_EQ(copy.parent, &parent);
}

} // namespace
} // namespace Vessin
