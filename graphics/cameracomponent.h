#pragma once
#include "objects/icomponent.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Vessin {

// A view of the world: an eye point, a direction from yaw and pitch, and an orthographic or a
// perspective projection. Only the clip planes, the field of view and the view size are saved.
class CameraComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = CAMERA;

    // Ends with UpdateVectors: looking down -z with +y up.
    CameraComponent();

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // {"Enabled", "FarClipPlane", "FieldOfView", "Height", "NearClipPlane", "Width"} under "Camera".
    void Serialize(nlohmann::json& components) const override;
    // Reads the five numbers; a missing key or a value that is not a number throws for the loader.
    void Deserialize(const nlohmann::json& data) override;
    // The clip planes, the view size and the field of view as undoable drags; true when one
    // changed.
    bool DrawInspector() override;

    // Clamps pitch to [-89, 89] and rebuilds front, right and up from yaw and pitch.
    void UpdateVectors();
    // The look-at matrix from the position along front; also stored in viewMatrix.
    glm::mat4 GetViewMatrix();
    // The orthographic box of mWidth x mHeight, or the perspective of fieldOfView; also stored in
    // projectionMatrix. A view of no size or no depth keeps the previous matrix.
    glm::mat4 GetProjectionMatrix();
    // aspect := w / h and mWidth := aspect x mHeight; a zero h changes nothing.
    void SetWidthHeight(float w, float h);
    // mHeight := max(size, 0.05) and mWidth := mHeight x aspect.
    void SetOrthographicSize(float size);
    float GetOrthographicSize() const { return mHeight; }

    float aspect = 16.0f / 9.0f;
    bool orthographic = true;
    float nearClipPlane = 0.01f;
    float farClipPlane = 250.0f;
    float mWidth = 16.0f;
    float mHeight = 9.0f;
    // Degrees, vertical.
    float fieldOfView = 45.0f;
    glm::vec3 position{0.0f, 0.0f, 10.0f};
    glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 front{0.0f, 0.0f, -1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    // Degrees.
    float yaw = 270.0f;
    float pitch = 0.0f;
    // Pending turns, consumed by the camera system's update.
    float yawRate = 0.0f;
    float pitchRate = 0.0f;
    // Kept for scripts; the passes clear with their own colour.
    glm::vec3 backgroundColor{0.0f, 0.0f, 0.0f};
    glm::mat4 projectionMatrix{1.0f};
    glm::mat4 viewMatrix{1.0f};
};

} // namespace Vessin
