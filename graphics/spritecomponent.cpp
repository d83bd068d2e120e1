/*
 * Gives a sprite component its resources by name: each name is looked up in the graphics system,
 * and an unknown one is replaced by its fallback, while the pointers looked up are what drawing
 * uses. Serialize writes the names with tint, sorting and animation flag. Deserialize reads them
 * back and then resolves again, so a loaded sprite points at the saved resources or at the
 * fallbacks. The UV matrix and the aspect-ratio helpers only derive values from fields.
 */
#include "graphics/spritecomponent.h"

#include "engine/engine.h"
#include "engine/math/vector4.h"
#include "graphics/graphicssystem.h"
#include "objects/scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace Vessin {

namespace {

const char* const kNoTexture = "editor_no_texture";
const char* const kDefaultMesh = "Default Rect";
const char* const kDefaultShader = "Default";

// The graphics system once its fallbacks exist, or null.
GraphicsSystem* ReadyGraphics()
{
    GraphicsSystem* graphics = gEngine ? gEngine->mGraphicsSystem : nullptr;
    return graphics && graphics->HasGL() ? graphics : nullptr;
}

// Looks the name up with the finder; an unknown name is reported and becomes the fallback.
template <class Find>
auto Resolve(Find find, std::string& name, const char* fallback, const char* message)
{
    // When the fallback is also missing, the second lookup's null is returned. The name is
    // rewritten either way, so a later Serialize saves the fallback's name, not the one that
    // failed.
    auto* found = find(name);
    if (!found) {
        std::cout << message << name << std::endl;
        name = fallback;
        found = find(name);
    }
    return found;
}

// A number as an order in layer: booleans 0 or 1, fractions cut toward zero, values beyond the
// 32-bit range held at its ends. Anything else raises the library's type error.
int32_t ReadOrder(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // Worked: 3.9 gives 3, -3.9 gives -3, 5e9 gives 2147483647 and true gives 1. Clamping in
    // double before the cast keeps the conversion in range.
    const double lowest = std::numeric_limits<int32_t>::min();
    const double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(value.get<double>()), lowest, highest));
}

} // namespace

SpriteComponent::SpriteComponent()
{
    // The qualified call runs this class's version even from a derived class. With no ready
    // graphics system the three pointers stay null.
    SpriteComponent::Initialize();
}

IComponent* SpriteComponent::Clone() const
{
    // Null when the component belongs to no scene; otherwise the owning scene makes the copy.
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void SpriteComponent::Initialize()
{
    ResolveTexture();
    ResolveMesh();
    ResolveShader();
}

void SpriteComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["Sprite"];
    data["Enabled"] = mEnabled;
    data["Mesh Type"] = mMeshName;
    data["Texture Name"] = mTextureName;
    data["Tint Color"] = mTint;
    data["isAnimated"] = isAnimated;
    data["mShaderName"] = mShaderName;
    data["mSortingLayer"] = mSortingLayer;
    data["mnOrderInLayer"] = mnOrderInLayer;
    // The base is handed the same "Sprite" object, so its keys sit beside these.
    IComponent::Serialize(data);
}

void SpriteComponent::Deserialize(const nlohmann::json& data)
{
    // Base fields are read first. A missing required key then throws from at before any of this
    // class's fields change.
    IComponent::Deserialize(data);
    mTextureName = data.at("Texture Name").get<std::string>();
    isAnimated = data.at("isAnimated").get<bool>();
    const auto mesh = data.find("Mesh Type");
    // A missing mesh or tint resets to the default rectangle and white. Missing layer, order and
    // shader keep the values already held.
    mMeshName = mesh != data.end() ? mesh->get<std::string>() : kDefaultMesh;
    const auto tint = data.find("Tint Color");
    mTint = tint != data.end() ? tint->get<glm::vec4>() : glm::vec4(1.0f);
    if (const auto layer = data.find("mSortingLayer"); layer != data.end())
        mSortingLayer = layer->get<std::string>();
    if (const auto order = data.find("mnOrderInLayer"); order != data.end())
        mnOrderInLayer = ReadOrder(*order);
    if (const auto shader = data.find("mShaderName"); shader != data.end())
        mShaderName = shader->get<std::string>();
    // Resolution runs only after every name is read, so the three lookups see the loaded names.
    SpriteComponent::Initialize();
}

void SpriteComponent::ResolveTexture()
{
    if (GraphicsSystem* graphics = ReadyGraphics())
        mTexture =
            Resolve([&](const std::string& name) { return graphics->mTextureManager.Find(name); },
                    mTextureName, kNoTexture, "[SpriteComponent] No Texture found for name : ");
}

void SpriteComponent::ResolveMesh()
{
    if (GraphicsSystem* graphics = ReadyGraphics())
        mMesh = Resolve([&](const std::string& name) { return graphics->FindModel(name); },
                        mMeshName, kDefaultMesh, "[SpriteComponent] No Mesh found for name : ");
}

void SpriteComponent::ResolveShader()
{
    if (GraphicsSystem* graphics = ReadyGraphics())
        mShader = Resolve(
            [&](const std::string& name) { return graphics->mShaderManager.Find(name); },
            mShaderName, kDefaultShader, "[SpriteComponent] No Shader Program found for name : ");
}

void SpriteComponent::UpdateUVMatrix()
{
    // Worked: offset (0.5, 0) and scale (0.5, 1) take UV (1, 1) to (0.5, 1) by the scale, then to
    // (1, 1) by the translation.
    mUVMatrix = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(mUVOffset, 0.0f)),
                           glm::vec3(mUVScale, 1.0f));
}

glm::vec3 SpriteComponent::ScaleKeepingHeight(glm::vec3 scale, int width, int height)
{
    if (width > 0 && height > 0)
        scale.x = scale.y * static_cast<float>(width) / static_cast<float>(height);
    return scale;
}

glm::vec3 SpriteComponent::ScaleKeepingWidth(glm::vec3 scale, int width, int height)
{
    if (width > 0 && height > 0)
        scale.y = scale.x * static_cast<float>(height) / static_cast<float>(width);
    return scale;
}

} // namespace Vessin
