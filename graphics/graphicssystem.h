// graphics/: the renderer, its resources (shaders, textures, meshes), cameras, sprites,
// animation and UI. Includes engine/ and objects/; asks the engine for the play state.
#pragma once
#include "engine/isystem.h"
#include "graphics/camerasystem.h"
#include "graphics/framebuffer.h"
#include "graphics/mesh.h"
#include "graphics/postprocessconvolution.h"
#include "graphics/shadermanager.h"
#include "graphics/texturemanager.h"

#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>

namespace Vessin {

class Engine;

// The renderer: GL context, resources, render targets, post-processing and the present.
class GraphicsSystem : public ISystem {
public:
    explicit GraphicsSystem(Engine* engine);
    ~GraphicsSystem() override;
    GraphicsSystem(const GraphicsSystem&) = delete;
    GraphicsSystem& operator=(const GraphicsSystem&) = delete;

    void Init() override;
    void Update(float dt) override;
    // Releases every GL object of the system, then the context.
    void Shutdown() override;

    // The context on the platform window, current; false when it could not be made.
    bool InitOpenGLContext();
    // Draws the "SplashScreen" texture over the window and shows it at once.
    void ShowSplash();
    // Draws the source's colour texture through the shader on the fullscreen quad into the target.
    void PostProcessPass(Framebuffer& target, Framebuffer& source, Shader* shader);
    // One frame into the render targets, ending with the present.
    void RenderFrame(float dt);
    // Draws the colour texture into the window, letterboxed to 16:9.
    void Present(uint32_t texture);
    // The meshes of config/model.manifest.
    void LoadModels();
    // True once the GL entry points are loaded; without them the system draws nothing.
    bool HasGL() const { return mGLReady; }

    ShaderManager mShaderManager;
    TextureManager mTextureManager;
    CameraSystem mCameraSystem;
    Mesh* mDefaultQuad = nullptr;
    Mesh* mDefaultCube = nullptr;
    // Every mesh by name, the two defaults included.
    std::map<std::string, std::unique_ptr<Mesh>> mModels;
    glm::vec4 mClearColor{0.2f, 0.2f, 0.2f, 1.0f};
    PostProcessConvolution ppc;
    bool usepp = false;
    Framebuffer mGameView;
    Framebuffer mGameViewPost;
    Framebuffer mSceneView;
    Framebuffer mSceneViewPost;
    uint32_t mQuadVertexArray = 0;
    uint32_t mQuadBuffer = 0;

private:
    void CreateDefaultMeshes();
    void CreateFullscreenQuad();
    // Takes the mesh under the name unless the name is taken; false (the mesh left with the
    // caller) when it was not stored.
    bool AddModel(const std::string& name, std::unique_ptr<Mesh>& mesh);
    void DeleteModels();

    Engine* mEngine;
    bool mGLReady = false;
};

} // namespace Vessin
