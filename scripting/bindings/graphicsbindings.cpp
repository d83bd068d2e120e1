/*
 * Registers cameras, sprites, the post-process convolution, the graphics system and the camera
 * system for Lua, and publishes the engine's graphics and camera systems as globals. The two
 * component usertypes name IComponent as their base. A sprite's texture and shader names are set
 * through properties that store the new string with its budget charge and then resolve the
 * resource again. The globals come from gEngine at registration, so they have no instance when
 * that runs before the graphics system exists.
 */
#include "scripting/bindings/graphicsbindings.h"

#include "engine/engine.h"
#include "graphics/cameracomponent.h"
#include "graphics/camerasystem.h"
#include "graphics/graphicssystem.h"
#include "graphics/postprocessconvolution.h"
#include "graphics/spritecomponent.h"
#include "scripting/lua/luastate.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>

namespace Vessin {

namespace {

GraphicsSystem* EngineGraphics()
{
    // Null while there is no engine, which leaves the globals built from it without an instance.
    return gEngine ? gEngine->mGraphicsSystem : nullptr;
}

} // namespace

void RegisterLuaCameraComponent(Lua::LuaState& lua)
{
    using Camera = CameraComponent;
    // orthographicSize goes through its getter and setter, so whatever SetOrthographicSize does
    // runs on each script assignment. The other camera values are bound as fields.
    lua.NewUsertype<Camera>(
        "CameraComponent", Lua::Base<IComponent>(), "mWidth", &Camera::mWidth, "mHeight",
        &Camera::mHeight, "SetWidthHeight", &Camera::SetWidthHeight, "farClipPlane",
        &Camera::farClipPlane, "nearClipPlane", &Camera::nearClipPlane, "backgroundColor",
        &Camera::backgroundColor, "fieldOfView", &Camera::fieldOfView, "orthographicSize",
        Lua::Property(&Camera::GetOrthographicSize, &Camera::SetOrthographicSize),
        Lua::Constructors<Camera()>());
}

void RegisterLuaSpriteComponent(Lua::LuaState& lua)
{
    using Sprite = SpriteComponent;
    // "color" binds mTint as a field, and GetTint returns a reference to the same vec4, so both
    // change one value.
    lua.NewUsertype<Sprite>(
        "SpriteComponent", Lua::Base<IComponent>(), "color", &Sprite::mTint, "GetTint",
        [](Sprite& sprite) -> glm::vec4& { return sprite.mTint; }, "GetTintRGB",
        // Its three-float type has no Lua members: a copy reads the same as the tint itself.
        [](const Sprite& sprite) { return glm::vec3(sprite.mTint); }, "GetTintAlpha",
        [](const Sprite& sprite) { return sprite.mTint.a; }, "SetTint",
        [](Sprite& sprite, float r, float g, float b, float a) {
            // All four components are replaced. ResetTint below sets all four to 1.
            sprite.mTint = {r, g, b, a};
        },
        "SetTintRGB",
        [](Sprite& sprite, float r, float g, float b) {
            // Only red, green and blue change. The old alpha is kept.
            sprite.mTint = {r, g, b, sprite.mTint.a};
        },
        "SetTintAlpha", [](Sprite& sprite, float a) { sprite.mTint.a = a; }, "ResetTint",
        [](Sprite& sprite) { sprite.mTint = glm::vec4(1.0f); }, "SetUVScale", &Sprite::SetUVScale,
        "SetUVOffset", &Sprite::SetUVOffset, "textureName",
        Lua::Property([](const Sprite& sprite) { return sprite.mTextureName; },
                      [](Sprite& sprite, std::string_view name) {
                          // SetCharged takes the field and its Kept companion together.
                          // ResolveTexture runs after it, so it works from the name just stored.
                          Lua::SetCharged(sprite.mTextureName, sprite.mTextureNameKept, name,
                                          "Sprite.textureName");
                          sprite.ResolveTexture();
                      }),
        "shaderName",
        Lua::Property([](const Sprite& sprite) { return sprite.mShaderName; },
                      [](Sprite& sprite, std::string_view name) {
                          // The same order as the texture: store the name with its charge first,
                          // then resolve the shader from it.
                          Lua::SetCharged(sprite.mShaderName, sprite.mShaderNameKept, name,
                                          "Sprite.shaderName");
                          sprite.ResolveShader();
                      }),
        "sortingOrder", &Sprite::mnOrderInLayer, Lua::Constructors<Sprite()>());
}

void RegisterLuaGraphics(Lua::LuaState& lua)
{
    using Convolution = PostProcessConvolution;
    // offset, xfactor and yfactor are bound as plain fields, and scripts can build their own
    // convolution.
    lua.NewUsertype<Convolution>("PostProcessConvolution", "offset", &Convolution::offset,
                                 "xfactor", &Convolution::xfactor, "yfactor", &Convolution::yfactor,
                                 Lua::Constructors<Convolution()>());
    // usepp and ppc are fields of the engine's graphics system. No constructor is listed, so a
    // script reaches them through the global.
    lua.NewUsertype<GraphicsSystem>("Graphics", "usepp", &GraphicsSystem::usepp, "ppc",
                                    &GraphicsSystem::ppc);
    lua.SetInstance("Graphics", EngineGraphics());
}

void RegisterLuaCameraSystem(Lua::LuaState& lua)
{
    lua.NewUsertype<CameraSystem>(
        "CameraSystem", "GetActiveCamera", &CameraSystem::GetActiveCamera, "ResetToEditorCamera",
        &CameraSystem::ResetToEditorCamera, "FindSceneCamera", &CameraSystem::FindSceneCamera,
        "FindSceneCameraByName", &CameraSystem::FindSceneCameraByName, "SetActiveSceneCamera",
        &CameraSystem::SetActiveSceneCamera, Lua::Constructors<CameraSystem()>());
    // The camera system is a member of the graphics system, so its address is taken only when
    // graphics is not null.
    GraphicsSystem* graphics = EngineGraphics();
    lua.SetInstance("Camera", graphics ? &graphics->mCameraSystem : nullptr);
}

} // namespace Vessin
