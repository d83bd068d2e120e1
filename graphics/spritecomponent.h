#pragma once
#include "objects/icomponent.h"
#include "scripting/lua/scriptbudget.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace Vessin {

class Mesh;
class Shader;
class Texture;

// Makes an object drawable: a mesh drawn with a shader and a texture, tinted, with a
// texture-coordinate transform, in a named sorting layer at an order within it. The names are
// what is saved; the resolved resources are what the passes draw and belong to the graphics
// system.
class SpriteComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = SPRITE;

    // Resolves the default names once the graphics system has its resources.
    SpriteComponent();

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // Resolves texture, mesh and shader again: resources may have appeared since the read.
    void Initialize() override;
    // The eight keys under "Sprite".
    void Serialize(nlohmann::json& components) const override;
    // "Texture Name" and "isAnimated" are required; the other keys keep or reset their values when
    // absent. JSON errors propagate to the loader, leaving what was read before them.
    void Deserialize(const nlohmann::json& data) override;

    // Each looks its name up in the graphics system; an unknown name is reported and replaced by
    // the fallback ("editor_no_texture", "Default Rect", "Default"). Without a graphics system
    // that has loaded its resources, nothing is looked up and the name stays.
    void ResolveTexture();
    void ResolveMesh();
    void ResolveShader();

    // The inspector's panel: texture preview and drop target, aspect-ratio scaling, resources,
    // tint, sorting and debug tools. True when a dropped texture name, the mesh, the shader, the
    // tint or the sorting layer changed.
    bool DrawInspector() override;
    // A scale fitted to a texture's aspect ratio, keeping y or x. A texture without a size leaves
    // the scale as it is.
    static glm::vec3 ScaleKeepingHeight(glm::vec3 scale, int width, int height);
    static glm::vec3 ScaleKeepingWidth(glm::vec3 scale, int width, int height);

    // UV matrix := translation by the UV offset times scaling by the UV scale.
    void UpdateUVMatrix();
    void SetUVScale(float x, float y) { mUVScale = {x, y}; }
    void SetUVOffset(float x, float y) { mUVOffset = {x, y}; }

    bool isAnimated = false;
    std::string mSortingLayer = "Default";
    int32_t mnOrderInLayer = 0;
    glm::vec4 mTint{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec2 mUVScale{1.0f, 1.0f};
    glm::vec2 mUVOffset{0.0f, 0.0f};
    glm::mat4 mUVMatrix{1.0f};
    bool mDisplayNormals = false;
    std::string mTextureName = "editor_no_texture";
    std::string mShaderName = "Default";
    // The script budget's charges for names a script set: scripts can make any number of sprites.
    Lua::ScriptBudget::Charge mTextureNameKept;
    Lua::ScriptBudget::Charge mShaderNameKept;
    std::string mMeshName = "Default Rect";
    // Null while unresolved; the texture also when even the fallback is missing.
    Texture* mTexture = nullptr;
    Mesh* mMesh = nullptr;
    Shader* mShader = nullptr;
};

} // namespace Vessin
