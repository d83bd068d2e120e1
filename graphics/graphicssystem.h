// graphics/: the renderer, its resources (shaders, textures, meshes), cameras, sprites,
// animation and UI. Includes engine/ and objects/; asks the engine for the play state.
#pragma once
#include "engine/isystem.h"
#include "graphics/camerasystem.h"
#include "graphics/debugrenderer.h"
#include "graphics/fontmanager.h"
#include "graphics/framebuffer.h"
#include "graphics/mesh.h"
#include "graphics/postprocessconvolution.h"
#include "graphics/renderentry.h"
#include "graphics/shadermanager.h"
#include "graphics/spritebatch.h"
#include "graphics/texturemanager.h"

#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class Engine;
class Scene;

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
    // One frame into the render targets that the window shows, then the present: while playing,
    // the game view through the scene's camera (else the editor camera) with the UI; otherwise
    // the scene view through the editor camera with the UI, the selection boxes and the debug
    // drawings; and the view's pixelated copy while usepp is set. No editor window shows a
    // target, so the others are neither cleared nor drawn.
    void RenderFrame(float dt);
    // The scene's sprites through the camera into the bound target: by sorting layer, then order
    // in layer, then world z; then the editor's selection outlined with the stencil.
    void RenderWorld(CameraComponent& camera, Scene& scene);
    // The live scene's UI sprites into the bound target, placed on a 1280 x 720 layout canvas
    // stretched over the window, whatever the camera; then the UI texts from its bottom-left.
    void RenderUI();
    // Draws the colour texture into the window, letterboxed to 16:9.
    void Present(uint32_t texture);
    // The meshes of config/model.manifest.
    void LoadModels();
    // The mesh under the name, or null.
    Mesh* FindModel(const std::string& name) const;
    // True once the GL entry points are loaded; without them the system draws nothing.
    bool HasGL() const { return mGLReady; }

    ShaderManager mShaderManager;
    TextureManager mTextureManager;
    FontManager mFontManager;
    CameraSystem mCameraSystem;
    DebugRenderer mDebugRenderer;
    Mesh* mDefaultQuad = nullptr;
    Mesh* mDefaultCube = nullptr;
    // Every mesh by name, the two defaults included.
    std::map<std::string, std::unique_ptr<Mesh>> mModels;
    glm::vec4 mClearColor{0.2f, 0.2f, 0.2f, 1.0f};
    glm::vec4 mSelectionColor{0.0f, 0.5f, 0.0f, 0.8f};
    PostProcessConvolution ppc;
    bool usepp = false;
    Framebuffer mGameView;
    Framebuffer mGameViewPost;
    Framebuffer mSceneView;
    Framebuffer mSceneViewPost;
    uint32_t mQuadVertexArray = 0;
    uint32_t mQuadBuffer = 0;

    // The world pass's lists; they keep their capacity from frame to frame.
    std::vector<RenderEntry> mSelectedList;
    std::vector<RenderEntry> mSpriteList;
    std::vector<std::vector<RenderEntry>> mLayerLists;
    // Each layer list's entries in drawing order.
    std::vector<std::vector<const RenderEntry*>> mDrawOrders;
    // Runs of sprites that share a draw go out in one call; clear, every sprite is a call of its
    // own (the tests compare the two).
    bool mBatchSprites = true;
    SpriteBatch mSpriteBatch;

private:
    void CreateDefaultMeshes();
    // True while the editor is stopped and the scene view already shows what a frame would draw
    // into it: nothing it is drawn from has changed since it was last drawn. Notes what it saw.
    bool SceneViewUpToDate();
    // The frame of a scene view that stays as it is: only the present.
    void PresentUnchangedSceneView(float dt);
    // The pulsing box of each selected object without UI, added to the debug lines.
    void AddSelectionBoxes();
    // The debug drawings of the frame into the bound target, then emptied.
    void DebugPass();
    // The live scene's UI texts, whole or as revealed so far.
    void RenderUIText(float width, float height);
    // The selected objects of the live scene that have a transform and a sprite and no UI.
    void CollectSelection();
    // The active sprite objects of the scene without UI, split into the scene's layers; a sprite
    // of no layer of the scene is left out.
    void CollectLayers(Scene& scene);
    // The view the window shows: the game view while playing, else the scene view.
    Framebuffer& ShownView();
    // The pixelated copy of a view.
    Framebuffer& PostOf(const Framebuffer& view);
    // The layer's sprites from instance `first` on, with a depth clear wherever the order in
    // layer changes; runs that share a draw go out together.
    void DrawLayer(const std::vector<const RenderEntry*>& layer, uint32_t first,
                   const glm::mat4& view, const glm::mat4& projection);
    // How many of the `count` entries from `at` on (instances from `instance` on) one call
    // through the shader draws: the entry alone, unless batching is on and the next ones are the
    // same draw as it (sameDraw(index)) and join its instance.
    template <typename SameDraw>
    std::size_t RunLength(std::size_t at, std::size_t count, uint32_t instance,
                          const Shader& shader, SameDraw sameDraw);
    // Draws the sprite's mesh with its own shader at the world matrix; a sprite without mesh or
    // shader is skipped.
    void DrawSprite(const SpriteComponent& sprite, const glm::mat4& model, const glm::mat4& view,
                    const glm::mat4& projection);
    // The GL texture a sprite draws with: its own, else the stand-in, else 0.
    uint32_t SpriteTexture(const SpriteComponent& sprite) const;
    // The rim around each selected sprite, where the stencil holds no sprite of the selection.
    void DrawSelectionOutline(const glm::mat4& view, const glm::mat4& projection);
    // The GL name of the texture under the key, 0 when there is none.
    uint32_t TextureByName(const std::string& key) const;
    void CreateFullscreenQuad();
    // Takes the mesh under the name unless the name is taken; false (the mesh left with the
    // caller) when it was not stored.
    bool AddModel(const std::string& name, std::unique_ptr<Mesh>& mesh);
    void DeleteModels();

    Engine* mEngine;
    bool mGLReady = false;
    // Seconds of frames drawn; the selection boxes pulse with it.
    float mPulseClock = 0.0f;
    // The digest of what the scene view was last drawn from, valid while mSceneViewDrawn is set.
    uint64_t mSceneViewDigest = 0;
    bool mSceneViewDrawn = false;
};

} // namespace Vessin
