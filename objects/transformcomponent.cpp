/*
 * Keeps an object's pose as position, scale and Euler degrees, and derives from them the
 * normalised quaternion, the direction vectors and the local T x R x S matrix each time
 * GetLocalMatrix runs. World values come from walking the parent links up to the root, rebuilding
 * every ancestor's matrix on the way, so each world query costs the depth of the chain. Attaching
 * and detaching rebase the local values so the world pose stays where it was, and every turn
 * rewrites the Euler angles from the resulting quaternion. JSON uses the Position, Scale and
 * Rotation keys under Transform.
 */
#include "objects/transformcomponent.h"

#include "engine/math/digest.h"
#include "engine/math/vector2d.h"
#include "objects/scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vessin {

namespace {

// Degrees to radians and back, pi/180 and 180/pi as floats.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

Math::Vector2D ToVector2D(const glm::vec3& v)
{
    return Math::Vector2D(v.x, v.y, v.z);
}

glm::vec3 ReadVector(const nlohmann::json& data, const char* key)
{
    // data.at throws when the key is missing, which ends the read at that member.
    const Math::Vector2D v = data.at(key).get<Math::Vector2D>();
    return glm::vec3(v.x, v.y, v.z);
}

glm::quat NormalizedOrIdentity(const glm::quat& q)
{
    const float length = glm::length(q);
    // A zero length falls back to the identity rotation instead of dividing by zero.
    if (length <= 0.0f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / length;
}

// The inverse of an affine matrix applied to a point; false when the matrix is singular (a zero
// scale somewhere up the chain), so that no infinite or NaN value reaches a position.
bool InverseAffinePoint(const glm::mat4& m, const glm::vec3& point, glm::vec3& result)
{
    // Inverts the 3x3 rotation-and-scale part and applies it to the point's offset from the
    // translation column m[3], undoing T and then R x S.
    const glm::vec3 local = glm::inverse(glm::mat3(m)) * (point - glm::vec3(m[3]));
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z))
        return false;
    result = local;
    return true;
}

} // namespace

IComponent* TransformComponent::Clone() const
{
    // Without an owning scene there is no pool to copy into, so there is no clone.
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void TransformComponent::Serialize(nlohmann::json& components) const
{
    // operator[] creates the Transform entry when absent; the assignment replaces whatever it
    // held, and the base then adds its own fields to the same object.
    nlohmann::json& data = components["Transform"];
    data = {{"Position", ToVector2D(position)},
            {"Scale", ToVector2D(scale)},
            {"Rotation", ToVector2D(rotation)}};
    IComponent::Serialize(data);
}

void TransformComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    // Each member is stored as soon as it is read; a missing one ends the load there.
    position = ReadVector(data, "Position");
    scale = ReadVector(data, "Scale");
    rotation = ReadVector(data, "Rotation");
}

glm::quat TransformComponent::EulerOrientation() const
{
    return NormalizedOrIdentity(EulerToQuaternion(rotation.x, rotation.y, rotation.z));
}

const glm::mat4& TransformComponent::GetLocalMatrix()
{
    // Stores orientation as a side effect; GetWorldRotation reads this member, so it reflects the
    // last rebuild or turn.
    orientation = EulerOrientation();
    localMatrix = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(orientation) *
                  glm::scale(glm::mat4(1.0f), scale);
    // Forward is -z turned by the orientation; right is +x and up is +y.
    forward = orientation * glm::vec3(0.0f, 0.0f, -1.0f);
    right = orientation * glm::vec3(1.0f, 0.0f, 0.0f);
    up = orientation * glm::vec3(0.0f, 1.0f, 0.0f);
    return localMatrix;
}

glm::mat4 TransformComponent::GetWorldMatrix()
{
    if (!parent)
        return GetLocalMatrix();
    // Recurses to the root, so each ancestor's orientation and direction vectors are refreshed
    // too.
    const glm::mat4 parentWorld = parent->GetWorldMatrix();
    return parentWorld * GetLocalMatrix();
}

glm::vec3 TransformComponent::GetWorldPosition()
{
    if (!parent)
        return position;
    // w = 1 so the parent's translation applies.
    return glm::vec3(parent->GetWorldMatrix() * glm::vec4(position, 1.0f));
}

void TransformComponent::SetWorldPosition(const glm::vec3& worldPosition)
{
    if (!parent) {
        position = worldPosition;
        return;
    }
    // When the parent's matrix is singular, position keeps its old value.
    InverseAffinePoint(parent->GetWorldMatrix(), worldPosition, position);
}

glm::quat TransformComponent::GetWorldRotation() const
{
    // Uses the stored orientation members, last set by GetLocalMatrix, SetRotation or a turn, not
    // the Euler angles.
    if (!parent)
        return orientation;
    return parent->GetWorldRotation() * orientation;
}

glm::vec3 TransformComponent::GetWorldScale()
{
    if (!parent)
        return scale;
    // w = 0 drops the translation, but the parent's rotation still turns the vector: under a
    // unit-scale parent turned 90 degrees about z, scale (1,2,0) comes back as (-2,1,0).
    return glm::vec3(parent->GetWorldMatrix() * glm::vec4(scale, 0.0f));
}

glm::vec3 TransformComponent::GetHierarchyScale() const
{
    if (!parent)
        return scale;
    // Multiplies component-wise up the chain and ignores rotation: (2,1,1) under a parent of
    // (3,3,1) gives (6,3,1).
    return scale * parent->GetHierarchyScale();
}

void TransformComponent::SetRotation(const glm::quat& q)
{
    rotation = QuaternionToEuler(q);
    // q is stored as given, not normalised.
    orientation = q;
}

glm::quat TransformComponent::EulerToQuaternion(float x, float y, float z)
{
    const float hx = x * kDegreesToRadians * 0.5f;
    const float hy = y * kDegreesToRadians * 0.5f;
    const float hz = z * kDegreesToRadians * 0.5f;
    const float cx = std::cos(hx), cy = std::cos(hy), cz = std::cos(hz);
    const float sx = std::sin(hx), sy = std::sin(hy), sz = std::sin(hz);
    // Example: x = 90, y = z = 0 gives half angles of 45 degrees, so (w, x, y, z) = (0.7071,
    // 0.7071, 0, 0), a quarter turn about x.
    return glm::quat(cx * cy * cz + sx * sy * sz, // w
                     sx * cy * cz - cx * sy * sz, // x
                     cx * sy * cz + sx * cy * sz, // y
                     cx * cy * sz - sx * sy * cz); // z
}

glm::vec3 TransformComponent::QuaternionToEuler(const glm::quat& q)
{
    const float roll =
        std::atan2(2.0f * (q.x * q.y + q.w * q.z), q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z);
    // The clamp keeps asin's argument in [-1, 1] when rounding pushes it just past the end, which
    // would give NaN.
    const float yaw = std::asin(std::clamp(-2.0f * (q.x * q.z - q.w * q.y), -1.0f, 1.0f));
    const float pitchY = 2.0f * (q.y * q.z + q.w * q.x);
    const float pitchX = q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z;
    // Both arguments vanish at a yaw of +-90 degrees, where atan2 would have no direction.
    const float pitch = (std::fabs(pitchY) <= FLT_EPSILON && std::fabs(pitchX) <= FLT_EPSILON)
                            ? 2.0f * std::atan2(q.x, q.w)
                            : std::atan2(pitchY, pitchX);
    // x and z come back within [-180, 180] degrees and y within [-90, 90].
    return glm::vec3(pitch, yaw, roll) * kRadiansToDegrees;
}

void TransformComponent::RotateAboutGlobalAxis(const glm::vec3& axis, float degrees)
{
    const float half = degrees * kDegreesToRadians * 0.5f;
    // The axis must be non-zero because it is divided by its length; degrees = 180 about (0,0,2)
    // gives the quaternion (0, 0, 0, 1).
    const glm::quat turn(std::cos(half), axis / glm::length(axis) * std::sin(half));
    // Multiplying on the left applies the turn after the current rotation, in the parent's frame,
    // starting from the Euler angles, not the stored orientation.
    orientation = NormalizedOrIdentity(turn * EulerOrientation());
    rotation = QuaternionToEuler(orientation);
}

void TransformComponent::RotateAboutLocalAxis(const glm::vec3& axis, float degrees)
{
    const float half = degrees * kDegreesToRadians * 0.5f;
    const glm::quat turn(std::cos(half), axis / glm::length(axis) * std::sin(half));
    // Multiplying on the right turns about the object's own axes.
    orientation = NormalizedOrIdentity(EulerOrientation() * turn);
    rotation = QuaternionToEuler(orientation);
}

bool TransformComponent::operator==(const TransformComponent& other) const
{
    return this == &other || (position == other.position && scale == other.scale &&
                              rotation == other.rotation && orientation == other.orientation);
}

void TransformComponent::SetParent(TransformComponent* newParent)
{
    parent = newParent;
    if (!newParent)
        return;
    // Turns made through the Euler angles since the last matrix build must not be lost.
    orientation = EulerOrientation();
    // Position, orientation and scale are treated as world values here, whatever parent they were
    // relative to before.
    const glm::mat4 parentWorld = newParent->GetWorldMatrix();
    InverseAffinePoint(parentWorld, position, position);
    // The conjugate of a unit quaternion is its inverse, so this removes the parent's turn.
    orientation = glm::conjugate(newParent->orientation) * orientation;
    rotation = QuaternionToEuler(orientation);
    const glm::vec3 parentScale = newParent->GetWorldScale();
    for (int i = 0; i < 3; ++i)
        scale[i] = std::fabs(parentScale[i]) < FLT_EPSILON ? 0.0f : scale[i] / parentScale[i];
}

void TransformComponent::DetachFromParent(TransformComponent* currentParent)
{
    orientation = EulerOrientation();
    const glm::mat4 parentWorld = currentParent->GetWorldMatrix();
    // w = 1 so the parent's translation is baked in.
    position = glm::vec3(parentWorld * glm::vec4(position, 1.0f));
    orientation = currentParent->orientation * orientation;
    rotation = QuaternionToEuler(orientation);
    // Multiplies back by the parent's world scale, reversing SetParent's division.
    scale *= currentParent->GetWorldScale();
    parent = nullptr;
}

void AddPose(Digest& digest, const TransformComponent& transform)
{
    digest.Add(transform.position);
    digest.Add(transform.scale);
    digest.Add(transform.rotation);
    // Both forms of the rotation go in, so a change to either one alone shows.
    digest.Add(transform.orientation);
}

} // namespace Vessin
