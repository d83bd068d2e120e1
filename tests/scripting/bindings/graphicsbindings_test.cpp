/*
 * Tests the Lua bindings for the camera, sprite, post-process and camera-system types on a state
 * that BindingTest has prepared. The fixture registers each binding row and then hands one C++
 * camera, one sprite and one camera system to Lua by pointer. Each test then runs a chunk and
 * checks the C++ members, or writes the members and reads them from Lua, to show that scripts and
 * C++ see the same objects. A vec4 row with only `x` and `w` exists so that tint values can be
 * read from scripts.
 */
#include "graphics/cameracomponent.h"
#include "graphics/camerasystem.h"
#include "graphics/postprocessconvolution.h"
#include "graphics/spritecomponent.h"
#include "scripting/bindings/graphicsbindings.h"
#include "tests/scripting/bindings/bindingtest.h"

#include <glm/vec4.hpp>

namespace Vessin::Lua::Testing {
namespace {

class GraphicsBindingsTest : public BindingTest {
protected:
    GraphicsBindingsTest()
    {
        // Only `x` and `w` are bound because the tint test reads and writes only those two members
        // through this type.
        lua.NewUsertype<glm::vec4>("Vector4", "x", &glm::vec4::x, "w", &glm::vec4::w);
        RegisterLuaCameraComponent(lua);
        RegisterLuaSpriteComponent(lua);
        RegisterLuaGraphics(lua);
        RegisterLuaCameraSystem(lua);
        // Passing pointers makes script writes land in the fixture's own members. They stay valid
        // for the whole test because the members are built before this constructor body runs.
        lua.Set("camera", &camera);
        lua.Set("sprite", &sprite);
        // This exposes the camera system as the instance global `Camera`, which the last test
        // calls with colon syntax.
        lua.SetInstance("Camera", &cameras);
    }

    CameraComponent camera;
    SpriteComponent sprite;
    CameraSystem cameras;
};

TEST_F(GraphicsBindingsTest, CameraSettersKeepTheAspect)
{
    // The expected values are an aspect of 4/3 with a width of 12 and a height of 9. So the setter
    // keeps the 4:3 ratio but does not store the literal 4 and 3.
    Ok("camera:SetWidthHeight(4, 3)");
    EXPECT_FLOAT_EQ(camera.aspect, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(camera.mWidth, 12.0f);
    EXPECT_FLOAT_EQ(Number("camera.mHeight"), 9.0f);
    // An orthographic size of 0.01 reads back as 0.05 on both sides, and `mHeight` follows it.
    Ok("camera.orthographicSize = 0.01");
    EXPECT_FLOAT_EQ(camera.mHeight, 0.05f);
    EXPECT_FLOAT_EQ(Number("camera.orthographicSize"), 0.05f);
    Ok("camera.farClipPlane = 100 camera.nearClipPlane = 1 camera.fieldOfView = 60 "
       "camera.mWidth = 20");
    EXPECT_FLOAT_EQ(camera.farClipPlane, 100.0f);
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 1.0f);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(camera.mWidth, 20.0f);
}

TEST_F(GraphicsBindingsTest, BackgroundColourIsOpaqueButAssignable)
{
    // The colour is set from C++ first, so the restore at the end can be checked against a known
    // `z`.
    camera.backgroundColor = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(Type("camera.backgroundColor"), "userdata");
    EXPECT_EQ(Type("camera.backgroundColor.x"), "nil");
    // The script saves the colour into a Lua-made camera, overwrites the original with a fresh
    // default, and then restores it. Reading `z` = 0.3 afterwards shows that the first assignment
    // copied the value rather than keeping a link to the camera's current colour.
    Ok("copy = CameraComponent.new() copy.backgroundColor = camera.backgroundColor "
       "camera.backgroundColor = CameraComponent.new().backgroundColor "
       "camera.backgroundColor = copy.backgroundColor");
    EXPECT_FLOAT_EQ(camera.backgroundColor.z, 0.3f);
}

TEST_F(GraphicsBindingsTest, SpriteTintIsTheSpritesOwn)
{
    Ok("sprite:SetTint(0.5, 0.25, 0.125, 0.75)");
    EXPECT_EQ(sprite.mTint, glm::vec4(0.5f, 0.25f, 0.125f, 0.75f));
    // `GetTint()` and `color` both write into `mTint`, so the tint is returned by reference, not
    // as a copy.
    Ok("sprite:GetTint().x = 1 sprite.color.w = 0.5");
    EXPECT_FLOAT_EQ(sprite.mTint.x, 1.0f);
    EXPECT_FLOAT_EQ(Number("sprite:GetTintAlpha()"), 0.5f);
    // The RGB setter leaves alpha alone, so the 0.5 written through `color.w` survives.
    Ok("sprite:SetTintRGB(0, 0, 0)");
    EXPECT_EQ(sprite.mTint, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
    Ok("sprite:SetTintAlpha(0.2)");
    EXPECT_FLOAT_EQ(sprite.mTint.a, 0.2f);
    EXPECT_EQ(Type("sprite:GetTintRGB()"), "userdata");
    Ok("sprite:ResetTint()");
    EXPECT_EQ(sprite.mTint, glm::vec4(1.0f));
}

TEST_F(GraphicsBindingsTest, SpriteNamesOrderAndUvs)
{
    // The assert below shows that `sortingOrder` is the script name of `mnOrderInLayer`.
    Ok("sprite:SetUVScale(0.25, 0.5) sprite:SetUVOffset(0.5, 0.25) sprite.sortingOrder = -3");
    EXPECT_FLOAT_EQ(sprite.mUVScale.y, 0.5f);
    EXPECT_FLOAT_EQ(sprite.mUVOffset.x, 0.5f);
    EXPECT_EQ(sprite.mnOrderInLayer, -3);
    EXPECT_EQ(String("sprite.textureName"), "editor_no_texture");
    EXPECT_EQ(String("sprite.shaderName"), "Default");
    // `mSortingLayer` is not exposed, so reading it gives nil rather than an error.
    EXPECT_EQ(Type("sprite.mSortingLayer"), "nil");
    EXPECT_EQ(Type("SpriteComponent.new()"), "userdata");
}

TEST_F(GraphicsBindingsTest, PostProcessSettingsHaveTheirDefaults)
{
    EXPECT_FLOAT_EQ(Number("PostProcessConvolution.new().offset"), 1.0f / 300.0f);
    EXPECT_FLOAT_EQ(Number("PostProcessConvolution.new().xfactor"), 0.0f);
    // The `Graphics` global is only set when an engine instance exists, and this fixture sets
    // none.
    EXPECT_EQ(Type("Graphics"), "nil") << "no engine, no instance";
}

TEST_F(GraphicsBindingsTest, SetActiveSceneCameraRefusesNilAndLuaOwnedCameras)
{
    // Before any call, the editor camera is the active one. Each refusal must leave it that way.
    CameraComponent* editor = &cameras.mEditorCamera;
    const char* refusals[] = {"Camera:SetActiveSceneCamera(nil)",
                              "Camera:SetActiveSceneCamera(CameraComponent.new())",
                              "Camera:SetActiveSceneCamera(camera)"};
    // A refusal is printed to stdout and raises no Lua error, so `Ok` passes. The check is the
    // printed text and the unchanged camera pointers.
    for (const char* code : refusals) {
        ::testing::internal::CaptureStdout();
        Ok(code);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("SetActiveSceneCamera"), std::string::npos) << code;
        EXPECT_EQ(cameras.mActiveCamera, editor) << code;
        EXPECT_EQ(cameras.mSceneCamera, nullptr) << code;
    }
    // Reaching the editor camera through the script API checks its default width of 16.
    EXPECT_TRUE(Bool("Camera:GetActiveCamera().mWidth == 16"));
    // There is no scene here, so both lookups return nil.
    EXPECT_EQ(Type("Camera:FindSceneCamera()"), "nil");
    EXPECT_EQ(Type("Camera:FindSceneCameraByName('Main Camera')"), "nil");
    Ok("Camera:ResetToEditorCamera() own = CameraSystem.new()");
    EXPECT_EQ(cameras.mActiveCamera, editor);
}

} // namespace
} // namespace Vessin::Lua::Testing
