#pragma once
#include "objects/icomponent.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vessin {

class Digest;

// Place, orientation and size of a game object, and the link to its parent object's transform.
// Euler degrees in `rotation` are the stored rotation; the quaternion, the direction vectors and
// the matrices are derived from them, and no matrix is cached between calls.
class TransformComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = TRANSFORM;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    void Serialize(nlohmann::json& components) const override;
    void Deserialize(const nlohmann::json& data) override;
    // Position, rotation and scale as undoable drags, the world values under a parent, and the
    // direction vectors; true when one of the three fields changed.
    bool DrawInspector() override;

    // Rebuilds orientation, the direction vectors and the local matrix (T x R x S).
    const glm::mat4& GetLocalMatrix();
    glm::mat4 GetWorldMatrix();
    glm::vec3 GetWorldPosition();
    void SetWorldPosition(const glm::vec3& worldPosition);
    glm::quat GetWorldRotation() const;
    glm::vec3 GetWorldScale();
    glm::vec3 GetHierarchyScale() const;
    void SetRotation(const glm::quat& q);

    // The rotation Rz(z) Ry(y) Rx(x) of Euler degrees: the x rotation acts first.
    static glm::quat EulerToQuaternion(float x, float y, float z);
    // Euler degrees (x pitch, y yaw, z roll) of a quaternion.
    static glm::vec3 QuaternionToEuler(const glm::quat& q);

    // Turns about an axis of the parent's frame (global) or of the object's own frame (local).
    void RotateAboutGlobalAxis(const glm::vec3& axis, float degrees);
    void RotateAboutLocalAxis(const glm::vec3& axis, float degrees);

    // Attaches to a new parent transform keeping the world pose; null only stores null.
    void SetParent(TransformComponent* newParent);
    // Bakes the current parent's pose into the local values and drops the link.
    void DetachFromParent(TransformComponent* currentParent);

    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f, 1.0f, 1.0f};
    glm::vec3 rotation{0.0f, 0.0f, 0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 forward2D{1.0f, 0.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, -1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::mat4 localMatrix{0.0f};
    TransformComponent* parent = nullptr;

    // The same object, or equal position, scale, Euler angles and orientation (exact; NaN differs).
    bool operator==(const TransformComponent& other) const;

private:
    // The normalised quaternion of `rotation`.
    glm::quat EulerOrientation() const;
};

// Folds the transform's own pose (position, scale, Euler angles, orientation) into the digest:
// what anything placed by it is made from, besides its parents' poses.
void AddPose(Digest& digest, const TransformComponent& transform);

} // namespace Vessin
