/*
 * Implements the camera. UpdateVectors derives front, right and up from yaw and pitch, and
 * GetViewMatrix and GetProjectionMatrix build the two matrices and cache them in their fields. The
 * size setters keep mWidth and mHeight tied through aspect. Serialize writes each float through
 * its shortest decimal form, and Deserialize reads the same five numbers back.
 */
#include "graphics/cameracomponent.h"

#include "engine/math/jsonfloat.h"
#include "objects/scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Vessin {

namespace {

float ToRadians(float degrees)
{
    // For example, 180 degrees gives pi and 90 gives pi/2.
    return degrees / 180.0f * 3.1415927f;
}

// The float as the shortest decimal that reads back as it, so that 0.01 is saved as 0.01.
double Written(float value)
{
    // to_chars writes no terminator, so one is written at the returned end; 32 chars hold the
    // shortest form of any float with room for it.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    *end = '\0';
    // Storing the double parsed from that text, rather than the float widened, keeps 0.01f from
    // being written as 0.009999999776482582.
    return std::strtod(text, nullptr);
}

bool IsFinite(const glm::mat4& matrix)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(matrix[column][row]))
                return false;
    return true;
}

} // namespace

CameraComponent::CameraComponent()
{
    UpdateVectors();
}

IComponent* CameraComponent::Clone() const
{
    // Copies are made through the owning scene; a camera in no scene yields null.
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void CameraComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Camera"];
    data["Enabled"] = mEnabled;
    data["FarClipPlane"] = Written(farClipPlane);
    data["FieldOfView"] = Written(fieldOfView);
    data["Height"] = Written(mHeight);
    data["NearClipPlane"] = Written(nearClipPlane);
    data["Width"] = Written(mWidth);
    IComponent::Serialize(data);
}

void CameraComponent::Deserialize(const nlohmann::json& data)
{
    IComponent::Deserialize(data);
    nearClipPlane = ReadJsonFloat(data.at("NearClipPlane"), "NearClipPlane");
    farClipPlane = ReadJsonFloat(data.at("FarClipPlane"), "FarClipPlane");
    fieldOfView = ReadJsonFloat(data.at("FieldOfView"), "FieldOfView");
    mWidth = ReadJsonFloat(data.at("Width"), "Width");
    mHeight = ReadJsonFloat(data.at("Height"), "Height");
}

void CameraComponent::UpdateVectors()
{
    // Inside plus or minus 89 degrees, front never lines up with worldUp, where the cross product
    // for right would be zero; at yaw 270 and pitch 0 front is (0,0,-1), right (1,0,0) and up
    // (0,1,0).
    pitch = std::clamp(pitch, -89.0f, 89.0f);
    const float yawRadians = ToRadians(yaw);
    const float pitchRadians = ToRadians(pitch);
    front = glm::normalize(glm::vec3(std::cos(yawRadians) * std::cos(pitchRadians),
                                     std::sin(pitchRadians),
                                     std::sin(yawRadians) * std::cos(pitchRadians)));
    right = glm::normalize(glm::cross(front, worldUp));
    up = glm::normalize(glm::cross(right, front));
}

glm::mat4 CameraComponent::GetViewMatrix()
{
    viewMatrix = glm::lookAt(position, position + front, up);
    return viewMatrix;
}

glm::mat4 CameraComponent::GetProjectionMatrix()
{
    // Each of these would divide by zero.
    if (mWidth == 0.0f || mHeight == 0.0f || nearClipPlane == farClipPlane)
        return projectionMatrix;
    glm::mat4 projection;
    if (orthographic) {
        projection = glm::ortho(-mWidth / 2.0f, mWidth / 2.0f, -mHeight / 2.0f, mHeight / 2.0f,
                                nearClipPlane, farClipPlane);
    } else {
        // A zero field of view gives a zero tangent, which the perspective divides by, so the
        // previous matrix is kept.
        if (std::tan(ToRadians(fieldOfView) / 2.0f) == 0.0f)
            return projectionMatrix;
        projection =
            glm::perspective(ToRadians(fieldOfView), mWidth / mHeight, nearClipPlane, farClipPlane);
    }
    // Only a finite matrix replaces the cached one, so an inf or NaN from extreme inputs never
    // reaches projectionMatrix.
    if (IsFinite(projection))
        projectionMatrix = projection;
    return projectionMatrix;
}

void CameraComponent::SetWidthHeight(float w, float h)
{
    if (h == 0.0f)
        return;
    // Only the ratio of w to h is used: SetWidthHeight(1920, 1080) with mHeight 9 gives aspect
    // 1.777... and mWidth 16.
    aspect = w / h;
    mWidth = aspect * mHeight;
}

void CameraComponent::SetOrthographicSize(float size)
{
    // A size of 0 gives a height of 0.05 and a width of 0.05 times aspect, so the box never
    // collapses.
    mHeight = std::max(size, 0.05f);
    mWidth = mHeight * aspect;
}

} // namespace Vessin
