// The sprite's inspector panel: texture preview and drop target, aspect-ratio scaling, mesh,
// shader, tint and sorting fields, and the normals and filter tools.

#include "editor/displaygameobject.h"
#include "editor/editorcommandsystem.h"
#include "editor/editorguiresources.h"
#include "editor/editorsettings.h"
#include "editor/editorsystem.h"
#include "editor/editorwindowsmanager.h"
#include "editor/undowidgets.h"
#include "engine/engine.h"
#include "engine/files/directorynode.h"
#include "engine/math/vector3.h"
#include "graphics/graphicssystem.h"
#include "graphics/mesh.h"
#include "graphics/shader.h"
#include "graphics/spritecomponent.h"
#include "graphics/texture.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <utility>

namespace Vessin {

namespace {

// Returns null when there is no editor system or windows manager, and callers then fall back to
// defaults.
template <class W> W* FindEditorWindow()
{
    EditorSystem* editor = gEngine->mEditorSystem;
    return editor && editor->windowsManager ? editor->windowsManager->GetWindow<W>() : nullptr;
}

// When the name is not found, the texture named editor_no_texture is used. The result is null only
// without a graphics system or when neither texture is found.
Texture* PreviewTexture(const std::string& name)
{
    if (!gEngine->mGraphicsSystem)
        return nullptr;
    const TextureManager& textures = gEngine->mGraphicsSystem->mTextureManager;
    Texture* texture = textures.Find(name);
    return texture ? texture : textures.Find("editor_no_texture");
}

// The texture S pixels on its longer side, upside down when its rows are stored bottom-up.
void DrawPreview(const Texture& texture)
{
    ImGui::Text("Texture Name: %s", texture.mKey.c_str());
    ImGui::Text("Original Height : %d", texture.mHeight);
    ImGui::Text("Original Width  : %d", texture.mWidth);
    const EditorSettings* settings = FindEditorWindow<EditorSettings>();
    const float side = settings ? settings->mPreviewSize : 128.0f;
    // For a 256x128 texture and a side of 128, longer is 256, so x stays 128 and y is trunc(128 *
    // 128 / 256) = 64. A texture with zero size keeps the side-by-side square.
    const float longer = static_cast<float>(std::max(texture.mWidth, texture.mHeight));
    ImVec2 size(side, side);
    if (longer > 0.0f) {
        size.x = texture.mWidth >= texture.mHeight
                     ? side
                     : std::trunc(side * static_cast<float>(texture.mWidth) / longer);
        size.y = texture.mHeight >= texture.mWidth
                     ? side
                     : std::trunc(side * static_cast<float>(texture.mHeight) / longer);
    }
    // Only v is swapped; u always runs left to right.
    const ImVec2 uv0 = texture.mFlipped ? ImVec2(0.0f, 1.0f) : ImVec2(0.0f, 0.0f);
    const ImVec2 uv1 = texture.mFlipped ? ImVec2(1.0f, 0.0f) : ImVec2(1.0f, 1.0f);
    // The GL texture name is widened through intptr_t before the cast, so it converts even when
    // ImTextureID is a pointer type.
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture.mTexture)), size, uv0,
                 uv1);
}

// One undo step setting the owner's scale.
void SetScale(TransformComponent& transform, const glm::vec3& scale)
{
    EditorCommandSystem& commands = EditorCommands();
    // The assignment sits between StartEdit and EndEdit so the command system sees the scale on
    // both sides of the change as one step.
    commands.StartEdit(&transform.scale);
    transform.scale = scale;
    commands.EndEdit();
}

void DrawAspectRatioPopup(GameObject* owner, const Texture& texture)
{
    if (ImGui::Button("Scale To Texture Aspect Ratio"))
        ImGui::OpenPopup("Scale To Texture Aspect Ratio##popup");
    if (!ImGui::BeginPopup("Scale To Texture Aspect Ratio##popup"))
        return;
    TransformComponent* transform = owner ? owner->GetComponent<TransformComponent>() : nullptr;
    // A texture without a size has no ratio to keep.
    const bool sized = transform && texture.mWidth > 0 && texture.mHeight > 0;
    // Disabled items are drawn but cannot be chosen, so the dereference of transform only runs
    // when sized holds.
    if (ImGui::MenuItem("Keep Height", nullptr, false, sized))
        SetScale(*transform, SpriteComponent::ScaleKeepingHeight(transform->scale, texture.mWidth,
                                                                 texture.mHeight));
    if (ImGui::MenuItem("Keep Width", nullptr, false, sized))
        SetScale(*transform, SpriteComponent::ScaleKeepingWidth(transform->scale, texture.mWidth,
                                                                texture.mHeight));
    ImGui::EndPopup();
}

// False when there is no such shader.
bool OpenShaderFiles(const std::string& shaderName)
{
    const Shader* shader = gEngine->mGraphicsSystem
                               ? gEngine->mGraphicsSystem->mShaderManager.Find(shaderName)
                               : nullptr;
    if (!shader)
        return false;
    // Both the vertex and the fragment file are tried. A file that fails to open only prints a
    // line, and the function still returns true.
    for (const std::string* path : {&shader->mVertexPath, &shader->mFragmentPath})
        if (!gEngine->mLauncher.OpenFile(*path))
            std::cout << "[Launcher] Notepad Error" << std::endl;
    return true;
}

bool IsSortingLayer(const std::string& name)
{
    const std::vector<std::string>& layers = gEngine->mFactory->GetLiveScene().GetSortingLayers();
    // The match is exact, so case and spacing must agree with a layer name.
    return std::find(layers.begin(), layers.end(), name) != layers.end();
}

// Must come right after the Sorting Layer field, because IsItemHovered tests the last item drawn.
void SortingLayerTooltip()
{
    if (!ImGui::IsItemHovered())
        return;
    ImGui::BeginTooltip();
    ImGui::Text("Available Sorting Layers :");
    for (const std::string& layer : gEngine->mFactory->GetLiveScene().GetSortingLayers())
        ImGui::Text("%s", layer.c_str());
    ImGui::EndTooltip();
}

// A line along each vertex normal of the mesh, in world space.
void DrawNormals(const Mesh& mesh, TransformComponent& transform)
{
    const glm::mat4 world = transform.GetWorldMatrix();
    // The inverse-transpose of the world's upper 3x3 keeps normals perpendicular under non-uniform
    // scale. A singular matrix gives non-finite values, which the length check skips.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    DebugRenderer& debug = gEngine->mGraphicsSystem->mDebugRenderer;
    for (const Vertex& vertex : mesh.vertices) {
        const glm::vec3 normal = normalMatrix * vertex.normal;
        // A vertex without a normal, or a flat world matrix, has no direction to show.
        const float length = glm::length(normal);
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        const glm::vec3 from = glm::vec3(world * glm::vec4(vertex.position, 1.0f));
        const glm::vec3 to = from + 0.2f * normal / length;
        debug.DrawLine(Vector3(from.x, from.y, from.z), Vector3(to.x, to.y, to.z),
                       glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    }
}

void DrawFilterButtons(const Texture* texture)
{
    const std::pair<const char*, GLint> filters[] = {
        {"GL_NEAREST", GL_NEAREST},
        {"GL_LINEAR", GL_LINEAR},
        {"GL_NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR},
    };
    for (const auto& [label, filter] : filters) {
        // Every button is drawn even without a texture, but a click then does nothing.
        if (!ImGui::Button(label) || !texture)
            continue;
        texture->SetMinFilter(filter);
        // A mipmap filter does not magnify.
        if (filter != GL_NEAREST_MIPMAP_LINEAR)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
}

bool AcceptTextureDrop(SpriteComponent& sprite)
{
    if (!ImGui::BeginDragDropTarget())
        return false;
    bool changed = false;
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("NEW_TEXTURE_TEST")) {
        // strnlen stops at DataSize when no zero byte ends the payload's text.
        const char* name = static_cast<const char*>(payload->Data);
        EditorCommands().EditData(&sprite.mTextureName,
                                  std::string(name, strnlen(name, payload->DataSize)));
        if (auto* resources = FindEditorWindow<EditorGuiResources>())
            resources->mDragDrop = false;
        changed = true;
    }
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("FileSystem: .png")) {
        // This payload holds a pointer to a DirectoryNode, so its data is dereferenced once to
        // reach the node.
        const DirectoryNode* node = *static_cast<DirectoryNode* const*>(payload->Data);
        EditorCommands().EditData(&sprite.mTextureName, node->GetName(true));
        // Here the texture is resolved at once, unlike the name-only drop above.
        sprite.ResolveTexture();
        changed = true;
    }
    ImGui::EndDragDropTarget();
    return changed;
}

bool DrawResourceFields(SpriteComponent& sprite)
{
    bool changed = false;
    // EditInputText returns true when the name changed, so the mesh is looked up again from the
    // new name.
    if (EditInputText("Mesh", &sprite.mMeshName, "Default Rect")) {
        sprite.ResolveMesh();
        changed = true;
    }
    DisplayGameObject::Tooltip("Mesh for the object");
    if (EditInputText("Shader", &sprite.mShaderName, "Default")) {
        sprite.ResolveShader();
        changed = true;
    }
    // The tooltip shows only in the frame where the double click opened the files.
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) &&
        OpenShaderFiles(sprite.mShaderName))
        ImGui::SetTooltip("Double click to open shader files");
    // The tint's four channels are edited as consecutive floats starting at x.
    changed |= EditDragFloat4("Tint", &sprite.mTint.x, 0.025f, 0.0f, 0.0f);
    return changed;
}

bool DrawSortingFields(SpriteComponent& sprite, GameObject* owner)
{
    bool changed = false;
    if (EditInputText("Sorting Layer", &sprite.mSortingLayer, "Default")) {
        // An unknown name is replaced by Default directly, outside the command system.
        if (!IsSortingLayer(sprite.mSortingLayer))
            sprite.mSortingLayer = "Default";
        changed = true;
    }
    SortingLayerTooltip();
    // Not undoable, but what the scene saves has changed.
    if (ImGui::InputInt("Order In Layer", &sprite.mnOrderInLayer, 1, 100))
        EditorCommands().NoteUnrecordedChange(owner);
    DisplayGameObject::Tooltip("Higher number means rendered last and above others.");
    ImGui::Checkbox("Display Normals", &sprite.mDisplayNormals);
    DisplayGameObject::Tooltip("Render normals on vertices.\nDebugg Use Only.");
    TransformComponent* transform = owner ? owner->GetComponent<TransformComponent>() : nullptr;
    // Normals are drawn every frame that the box is ticked and this part of the panel runs, using
    // the model stored under the sprite's mesh name.
    if (sprite.mDisplayNormals && transform && gEngine->mGraphicsSystem) {
        const auto& models = gEngine->mGraphicsSystem->mModels;
        const auto model = models.find(sprite.mMeshName);
        if (model != models.end() && model->second)
            DrawNormals(*model->second, *transform);
    }
    return changed;
}

} // namespace

bool SpriteComponent::DrawInspector()
{
    // No widget can be drawn without an ImGui context.
    if (!ImGui::GetCurrentContext())
        return false;
    // The node starts open the first time it appears; after that, the user's choice holds.
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    if (!ImGui::TreeNodeEx("Sprite Renderer", ImGuiTreeNodeFlags_Framed))
        return false;
    GameObject* owner = GetOwner();
    if (owner)
        DisplayGameObject::DrawRemoveComponentContextItem(*owner);

    bool changed = false;
    // Every editable field depends on a preview texture; without one, only the Debug node is
    // drawn.
    Texture* preview = PreviewTexture(mTextureName);
    if (preview) {
        DrawPreview(*preview);
        changed |= AcceptTextureDrop(*this);
        DrawAspectRatioPopup(owner, *preview);
        changed |= DrawResourceFields(*this);
        changed |= DrawSortingFields(*this, owner);
    }
    if (ImGui::TreeNode("Debug##Sprite Component")) {
        DrawFilterButtons(preview);
        DisplayGameObject::BeginReadOnly();
        // The UV values are copied so the read-only drags cannot write back to the component.
        glm::vec2 uvScale = mUVScale;
        glm::vec2 uvOffset = mUVOffset;
        ImGui::DragFloat2("UV Scale", &uvScale.x, 1.0f, 0.0f, 0.0f, "%.3f");
        ImGui::DragFloat2("UV Offset", &uvOffset.x, 1.0f, 0.0f, 0.0f, "%.3f");
        DisplayGameObject::EndReadOnly();
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return changed;
}

} // namespace Vessin
