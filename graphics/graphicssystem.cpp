/*
 * Draws each frame with OpenGL into off-screen targets and copies the result into the window. Init
 * runs in a fixed order: context and GLEW, background texture decoding, splash resources and the
 * splash itself, render targets, then the remaining textures, shaders, fonts and models from
 * manifests. Update either redraws or, when a digest of the editor camera, window, post-process
 * settings and scene matches the previous frame's, presents the last scene-view image again. A
 * redraw runs the world pass by sorting layer, selection boxes and outline, UI sprites and text,
 * debug drawings, an optional pixelate pass, then a letterboxed present. Runs of matching sprites
 * go out as one instanced draw; Shutdown frees GL objects only while GLEW loaded, then destroys
 * the context.
 */
#include "graphics/graphicssystem.h"

#include "engine/applicationsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/files/datafile.h"
#include "engine/files/filepath.h"
#include "engine/math/jsonfloat.h"
#include "engine/profilescope.h"
#include "engine/scopetimer.h"
#include "engine/steptimer.h"
#include "graphics/letterbox.h"
#include "graphics/sceneviewdigest.h"
#include "objects/factory.h"
#include "platform/platform.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace Vessin {

namespace {

// Manifest of the textures needed before the rest load; the same file is passed to StartDecoding
// and PreInit.
const char* const kEarlyTextureManifest = "config/early_texture.manifest";
const char* const kModelManifest = "config/model.manifest";
// Texture key SpriteTexture falls back to when a sprite has no texture of its own.
const char* const kNoTextureKey = "editor_no_texture";

// Six vertices of (x, y, u, v) covering clip space.
const float kFullscreenQuad[] = {
    -1.0f, 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
    -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  1.0f, 1.0f,
};

// One UI sprite of the screen-space pass.
struct UIEntry {
    UIComponent* ui;
    SpriteComponent* sprite;
    TransformComponent* transform;
    GameObject* object;
    // The local z the sort reads.
    float depth;
    // What the draw uses, taken before the first draw.
    glm::mat4 model{1.0f};
    // Resolved once per frame so RunLength can compare plain names; 0 when the sprite's texture
    // name finds nothing.
    uint32_t texture = 0;
};

// The active objects of the scene with a transform, a sprite and a UI component, in slot order.
std::vector<UIEntry> CollectUI(Scene& scene)
{
    std::vector<UIEntry> entries;
    ObjectHolder& objects = scene.GetObjectHolder();
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        GameObject* object = objects.Get(static_cast<int32_t>(id));
        const std::bitset<32>& mask = object->mComponentMask;
        // The mask test is a cheap filter before the component lookups, which are still checked
        // for null below.
        if (!object->mActive || !mask.test(TRANSFORM) || !mask.test(SPRITE) || !mask.test(UI))
            continue;
        auto* ui = object->GetComponent<UIComponent>();
        SpriteComponent* sprite = object->GetComponentGraphics();
        TransformComponent* transform = object->GetComponentTransform();
        if (!ui || !sprite || !transform)
            continue;
        // A NaN z becomes minus infinity, so the less-than in the sort stays a strict ordering and
        // such sprites sort first, drawn beneath the rest.
        const float z = transform->position.z;
        entries.push_back({ui, sprite, transform, object,
                           std::isnan(z) ? -std::numeric_limits<float>::infinity() : z});
    }
    return entries;
}

// The world matrix of a UI sprite placed from the 1280 x 720 layout into a width x height window
// with the origin in its middle. The transform is moved and scaled for the matrix and put back.
glm::mat4 UIModel(TransformComponent& transform, float width, float height)
{
    const glm::vec3 position = transform.position;
    const glm::vec3 scale = transform.scale;
    const glm::vec3 world = transform.GetWorldPosition();
    // Worked example for a 1920 x 1080 window: world x 0 gives 640/1280 x 1920 - 960 = 0, the
    // centre; x 640 gives 1920 - 960 = 960, the right edge, so the layout spans -640 to 640 by
    // -360 to 360.
    transform.SetWorldPosition({(world.x + 640.0f) / 1280.0f * width - width / 2.0f,
                                (world.y + 360.0f) / 720.0f * height - height / 2.0f, position.z});
    // Scale is stretched by the same ratio: a layout width of 128 becomes 128 / 1280 x 1920 = 192
    // pixels.
    transform.scale = {scale.x / 1280.0f * width, scale.y / 720.0f * height, scale.z};
    const glm::mat4 model = transform.GetWorldMatrix();
    transform.position = position;
    transform.scale = scale;
    return model;
}

} // namespace

// Only the engine pointer is stored; no GL object exists until Init.
GraphicsSystem::GraphicsSystem(Engine* engine) : mEngine(engine) {}

GraphicsSystem::~GraphicsSystem()
{
    // Only the model map and the default-mesh pointers are cleared here; the meshes' GL objects
    // are released by Shutdown while the context is current.
    DeleteModels();
}

bool GraphicsSystem::InitOpenGLContext()
{
    Platform& platform = *mEngine->mPlatform;
    // Both must hold: creation reported success and the platform then reports a context.
    return platform.CreateGLContext() && platform.HasGLContext();
}

void GraphicsSystem::Init()
{
    StepTimer total("GraphicsSystem::Init() : TOTAL : ");

    // 1. The context and the GL entry points; without either nothing later may run.
    StepTimer openGL("GraphicsSystem::Init() : OpenGL : ");
    if (!InitOpenGLContext()) {
        AssertReport(AssertSites::kOpenGLInitFailed, "Initialize Open GL Failed!");
        mEngine->FailStart("[Graphics][ERROR] No OpenGL context could be created on the window; "
                           "the engine cannot draw and stops.");
        return;
    }
    // Set before glewInit so GLEW also looks up entry points that a core-profile context does not
    // list as extensions.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        AssertReport(AssertSites::kGlewInitFailed, "Initialize GLEW Failed!");
        std::cerr << "[OpenGL][ERROR] glewInit() failed to initialize" << std::endl;
    } else {
        // mGLReady gates Update and the GL half of Shutdown.
        mGLReady = true;
    }
    openGL.Report();
    if (!mGLReady) {
        // Without the GL entry points every later step would call through null pointers.
        total.Report();
        return;
    }

    // 2. The image files decode on worker threads from here on, while this thread compiles
    // shaders, makes the render targets and shows the splash; the loads below take them in
    // order. (Started before the context, the workers slowed its creation down more than
    // they saved.)
    mTextureManager.StartDecoding(kEarlyTextureManifest);

    // 3. What the splash screen needs: its shader, its texture and the default meshes.
    mShaderManager.PreInit();
    StepTimer earlyTextures("TextureManager::PreInit() : ");
    mTextureManager.PreInit(kEarlyTextureManifest);
    earlyTextures.Report();
    StepTimer cameras("CameraSystem::Init() : ");
    mCameraSystem.Init();
    cameras.Report();
    StepTimer primitives("GraphicsSystem::Init() : Default Primitive : ", "");
    CreateDefaultMeshes();
    primitives.Report();

    // 4. Render targets and the fullscreen quad. The driver fills every buffer it allocates (16
    // MiB at full size), so nothing is allocated that no pass reads or no one sees: the pixelate
    // passes test neither depth nor stencil, and in game mode nothing shows the scene view,
    // whose two targets then get a pixel each.
    const int sceneViewSize = mEngine->mIsGameMode ? 1 : Framebuffer::kSize;
    // The game view always gets full size and depth-stencil; the post targets only receive the
    // fullscreen pixelate quad, so they get a colour texture alone.
    mGameView.Create(Framebuffer::kSize, true);
    mGameViewPost.Create(Framebuffer::kSize, false);
    mSceneView.Create(sceneViewSize, true);
    mSceneViewPost.Create(sceneViewSize, false);
    CreateFullscreenQuad();
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    mDebugRenderer.Init();

    // 5. The splash, shown while the rest loads.
    StepTimer splash("GraphicsSystem::Init() : Splash : ");
    // The splash needs the "Default" shader from PreInit, the early texture and the default quad,
    // so it must come after the steps above.
    ShowSplash();
    splash.Report();

    // 6. Every other texture, shader and model.
    mTextureManager.Init();
    mShaderManager.Init();
    mFontManager.Init();
    StepTimer models("GraphicsSystem::Init() : Model : ");
    LoadModels();
    models.Report();

    total.Report();
}

void GraphicsSystem::CreateDefaultMeshes()
{
    auto quad = std::make_unique<Mesh>();
    quad->MakeQuad().Upload();
    auto cube = std::make_unique<Mesh>();
    cube->MakeCube().Upload();
    // The raw pointers are taken before AddModel, which moves the unique_ptr out of its argument.
    mDefaultQuad = quad.get();
    mDefaultCube = cube.get();
    AddModel("Default Rect", quad);
    AddModel("Default Cube", cube);
}

void GraphicsSystem::CreateFullscreenQuad()
{
    // The quad's attribute 0 is the clip-space position and attribute 1 the texture coordinate,
    // interleaved with a stride of 16 bytes, the coordinate starting at byte 8.
    glGenVertexArrays(1, &mQuadVertexArray);
    glGenBuffers(1, &mQuadBuffer);
    glBindVertexArray(mQuadVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kFullscreenQuad), kFullscreenQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GraphicsSystem::ShowSplash()
{
    Texture* splash = mTextureManager.Find("SplashScreen");
    Shader* shader = mShaderManager.Find("Default");
    // Without either one the splash is skipped and the start goes on.
    if (!splash || !shader) {
        std::cerr << "[Graphics][ERROR] No \"SplashScreen\" texture in " << kEarlyTextureManifest
                  << "; the start shows no splash screen." << std::endl;
        return;
    }
    Platform& platform = *mEngine->mPlatform;
    int width = 0;
    int height = 0;
    // The viewport is set only when the client size could be read.
    if (platform.GetClientSize(width, height))
        glViewport(0, 0, width, height);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shader->Use();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glBindVertexArray(mDefaultQuad->vertexArray);
    glBindTexture(GL_TEXTURE_2D, splash->mTexture);
    const glm::mat4 identity(1.0f);
    // The quad spans -0.5 to 0.5; model and projection together stretch it over the viewport.
    shader->SetMat4("model", glm::scale(identity, glm::vec3(360.0f, 640.0f, 0.0f)));
    shader->SetMat4("view", identity);
    // Worked numbers: the model makes the quad span -180 to 180 by -320 to 320, and scaling by
    // 1/180 and 1/320 maps that to -1 to 1 on both axes, filling the viewport whatever its size.
    shader->SetMat4("projection",
                    glm::scale(identity, glm::vec3(1.0f / 180.0f, 1.0f / 320.0f, 0.0f)));
    shader->SetVec4("tintColor", glm::vec4(1.0f));
    shader->SetMat4("uvMatrix", identity);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mDefaultQuad->indices.size()),
                   GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    // The window is shown after the splash is in the back buffer, then that buffer is swapped in.
    platform.ShowWindow();
    platform.SwapBuffers();
}

void GraphicsSystem::Update(float dt)
{
    ProfileScope scope("Graphics System");
    if (!mGLReady)
        return;
    mCameraSystem.Update(dt);
    // When false, the scene-view image of the last frame is reused instead of drawn again.
    const bool draw = !SceneViewUpToDate();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Only the targets this frame draws: the view the window shows and, while usepp is set, its
    // pixelated copy.
    Framebuffer& view = ShownView();
    // With usepp off the second element is null and skipped; with draw false nothing is cleared,
    // so the kept image survives.
    for (Framebuffer* target : {&view, usepp ? &PostOf(view) : nullptr}) {
        if (!target || !draw)
            continue;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer);
        glClearColor(mClearColor.r, mClearColor.g, mClearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }

    const ApplicationSystem& app = *mEngine->mApplicationSystem;
    // The window-sized viewport is what the unchanged path keeps; RenderFrame switches to the
    // target size for the world pass.
    glViewport(0, 0, app.width, app.height);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_STENCIL_TEST);
    // Fragments not covering a stencil value of 1 pass, and where stencil writes are enabled a
    // passing fragment writes 1; DrawSelectionOutline depends on this state.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);

    if (draw)
        RenderFrame(dt);
    else
        PresentUnchangedSceneView(dt);

    glDisable(GL_STENCIL_TEST);
}

bool GraphicsSystem::SceneViewUpToDate()
{
    // The game view moves with the game, a selection pulses, and debug drawings are made anew for
    // every frame: each of these draws. So does a scene view the last frame did not draw.
    const DebugRenderer& debug = mDebugRenderer;
    // Each of these forces a redraw and clears mSceneViewDrawn, so the first quiet frame
    // afterwards cannot match an old digest and draws once more.
    if (mEngine->IsPlaying() || !mEngine->EditorSelection().empty() || debug.mDrawColliders ||
        debug.Triangles().Count() || debug.Lines().Count() || debug.Points().Count()) {
        mSceneViewDrawn = false;
        return false;
    }
    SceneViewDigest digest;
    CameraComponent& camera = mCameraSystem.mEditorCamera;
    digest.Add(camera.GetViewMatrix());
    digest.Add(camera.GetProjectionMatrix());
    const ApplicationSystem& app = *mEngine->mApplicationSystem;
    digest.Add(app.width);
    digest.Add(app.height);
    digest.Add(usepp);
    digest.Add(ppc.xfactor);
    digest.Add(ppc.yfactor);
    digest.Add(mClearColor);
    digest.Add(mBatchSprites);
    digest.AddScene(mEngine->mFactory->GetLiveScene(), mTextureManager);
    // Example: the first quiet frame stores a digest and returns false, so it draws; the next
    // frame with the same inputs matches and returns true, so nothing is drawn.
    const bool unchanged = mSceneViewDrawn && digest.Value() == mSceneViewDigest;
    // Stored on every call, so each frame compares against the frame just before it.
    mSceneViewDigest = digest.Value();
    mSceneViewDrawn = true;
    return unchanged;
}

void GraphicsSystem::PresentUnchangedSceneView(float dt)
{
    // The pulse counts every frame, and the present finds the state RenderFrame leaves it.
    mPulseClock += dt;
    glDisable(GL_STENCIL_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Only reached when not playing, since playing always forces a draw, so the shown view is the
    // scene view.
    Present((usepp ? mSceneViewPost : mSceneView).texture);
}

Framebuffer& GraphicsSystem::ShownView()
{
    return mEngine->IsPlaying() ? mGameView : mSceneView;
}

Framebuffer& GraphicsSystem::PostOf(const Framebuffer& view)
{
    // Anything other than the game view maps to the scene view's post target.
    return &view == &mGameView ? mGameViewPost : mSceneViewPost;
}

void GraphicsSystem::RenderFrame(float dt)
{
    // 1. The view the window shows and its camera: the game view falls back to the editor camera.
    const bool playing = mEngine->IsPlaying();
    Framebuffer& view = ShownView();
    CameraComponent* camera = &mCameraSystem.mEditorCamera;
    if (playing)
        if (CameraComponent* sceneCamera = mCameraSystem.FindSceneCamera())
            camera = sceneCamera;
    Scene& live = mEngine->mFactory->GetLiveScene();

    // 2, 3. The world pass, at the target's full size.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, view.framebuffer);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, Framebuffer::kSize, Framebuffer::kSize);
    RenderWorld(*camera, live);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);

    // 4, 5. The selection boxes join the debug lines of the scene view (a full batch is drawn at
    // once into it); the state they leave behind. The pulse goes on while they are not shown.
    mPulseClock += dt;
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    if (!playing) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mSceneView.framebuffer);
        // This only queues boxes in the debug renderer; DebugPass draws them in step 8.
        AddSelectionBoxes();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }

    // 6, 7. The UI over the view.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, view.framebuffer);
    glEnable(GL_DEPTH_TEST);
    // The depth of the world is cleared so the UI is never hidden behind it.
    glClear(GL_DEPTH_BUFFER_BIT);
    RenderUI();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);

    // 8. The debug drawings show in the scene view only; unseen, they are dropped.
    if (playing) {
        // Dropped while playing so the queued drawings do not pile up across frames.
        mDebugRenderer.Discard();
    } else {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mSceneView.framebuffer);
        DebugPass();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }

    // 9. The pixelated copy, only when it is shown; the viewport stays that of the views.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    Framebuffer& post = PostOf(view);
    if (Shader* pixelate = usepp ? mShaderManager.Find("PP_pixelate") : nullptr) {
        pixelate->Use();
        pixelate->SetFloat("xfactor", ppc.xfactor);
        pixelate->SetFloat("yfactor", ppc.yfactor);
        // The program is unbound after setting uniforms; PostProcessPass binds it again for the
        // draw.
        glUseProgram(0);
        PostProcessPass(post, view, pixelate);
    }

    // 10. Present.
    Present((usepp ? post : view).texture);
}

void GraphicsSystem::AddSelectionBoxes()
{
    // Alpha swings between 0 and 1 with a period of pi/2, about 1.57 s; at a clock of 0 it is 0.5.
    const float alpha = 0.5f * std::sin(4.0f * mPulseClock) + 0.5f;
    ObjectHolder& objects = mEngine->mFactory->GetLiveScene().GetObjectHolder();
    for (int id : mEngine->EditorSelection()) {
        GameObject* object = objects.Get(id);
        // UI objects are skipped because they are placed in window pixels, not in the world.
        if (!object || object->mState == kStateDestroyed || object->GetComponent<UIComponent>())
            continue;
        TransformComponent* transform = object->GetComponentTransform();
        if (!transform)
            continue;
        const glm::vec3 position = transform->GetWorldPosition();
        // Example: world scale (2, 4, 1) at the origin gives a box from (-1, -2, -0.5) to (1, 2,
        // 0.5).
        const glm::vec3 half = transform->GetWorldScale() * 0.5f;
        mDebugRenderer.AddDebugDrawAABB3D(position - half, position + half,
                                          {0.0f, 1.0f, 0.0f, alpha});
    }
}

void GraphicsSystem::DebugPass()
{
    ProfileScope scope("Debug Renderer");
    // The width applies to the line flush and is reset to 1 afterwards so later line drawing is
    // unaffected.
    glLineWidth(mDebugRenderer.mLineWidth);
    if (mDebugRenderer.mDrawColliders)
        mDebugRenderer.DrawColliders(mDebugRenderer.mColliderColor);
    mDebugRenderer.FlushTriangles();
    mDebugRenderer.FlushLines();
    mDebugRenderer.FlushPoints();
    glLineWidth(1.0f);
}

void GraphicsSystem::RenderWorld(CameraComponent& camera, Scene& scene)
{
    // 1. to 5. Lists, world matrices and sort.
    const glm::mat4 view = camera.GetViewMatrix();
    const glm::mat4 projection = camera.GetProjectionMatrix();
    CollectSelection();
    CollectLayers(scene);
    mDrawOrders.resize(mLayerLists.size());
    for (std::size_t layer = 0; layer < mLayerLists.size(); ++layer)
        SortLayer(mLayerLists[layer], mDrawOrders[layer]);

    // Every sprite's instance, in drawing order, sent at once.
    mSpriteBatch.Clear();
    for (const std::vector<const RenderEntry*>& layer : mDrawOrders)
        for (const RenderEntry* entry : layer) {
            // Batch instance n is the n-th entry across all layers in drawing order; DrawLayer's
            // first argument relies on this numbering.
            entry->sprite->UpdateUVMatrix();
            mSpriteBatch.Add(entry->model, entry->sprite->mUVMatrix, entry->sprite->mTint);
        }
    mSpriteBatch.Upload();

    // 6. "Default" gets the camera once; ordinary sprites never write the stencil.
    Shader* defaultShader = mShaderManager.Find("Default");
    if (defaultShader) {
        defaultShader->Use();
        defaultShader->SetMat4("view", view);
        defaultShader->SetMat4("projection", projection);
    }
    // A zero mask keeps ordinary sprites from writing the stencil; only the outline's first half
    // writes it.
    glStencilMask(0x00);

    // 7. Layer by layer.
    uint32_t instance = 0;
    for (const std::vector<const RenderEntry*>& layer : mDrawOrders) {
        DrawLayer(layer, instance, view, projection);
        // Example: layers of 3 and 5 sprites start at instances 0 and 3.
        instance += static_cast<uint32_t>(layer.size());
    }

    // 8. to 11. The selection outline.
    DrawSelectionOutline(view, projection);
    glUseProgram(0);
}

void GraphicsSystem::DrawLayer(const std::vector<const RenderEntry*>& layer, uint32_t first,
                               const glm::mat4& view, const glm::mat4& projection)
{
    // A new order in layer draws over everything before it.
    glClear(GL_DEPTH_BUFFER_BIT);
    int32_t previousOrder = 0;
    for (std::size_t at = 0; at < layer.size();) {
        const SpriteComponent& sprite = *layer[at]->sprite;
        // The depth buffer is also cleared when the order changes, so a later order draws over
        // earlier ones while sprites of one order are still sorted by depth.
        if (sprite.mnOrderInLayer != previousOrder)
            glClear(GL_DEPTH_BUFFER_BIT);
        previousOrder = sprite.mnOrderInLayer;
        const uint32_t instance = first + static_cast<uint32_t>(at);
        std::size_t run = 1;
        // A sprite without mesh or shader keeps a run of 1, and DrawSprite then draws nothing for
        // it.
        if (sprite.mMesh && sprite.mShader) {
            const uint32_t texture = SpriteTexture(sprite);
            // Example: three sprites sharing mesh, shader and texture with orders 0, 0, 1 give a
            // run of 2, then a run of 1.
            run = RunLength(at, layer.size(), instance, *sprite.mShader, [&](std::size_t next) {
                const SpriteComponent& other = *layer[next]->sprite;
                return other.mnOrderInLayer == sprite.mnOrderInLayer &&
                       other.mMesh == sprite.mMesh && other.mShader == sprite.mShader &&
                       SpriteTexture(other) == texture;
            });
        }
        // A single sprite uses the plain path with its own uniforms; a run draws its instance
        // range from the batch.
        if (run == 1) {
            DrawSprite(sprite, layer[at]->model, view, projection);
        } else {
            glBindTexture(GL_TEXTURE_2D, SpriteTexture(sprite));
            mSpriteBatch.Draw(*sprite.mShader, *sprite.mMesh, instance, static_cast<uint32_t>(run),
                              view, projection);
        }
        at += run;
    }
}

template <typename SameDraw>
std::size_t GraphicsSystem::RunLength(std::size_t at, std::size_t count, uint32_t instance,
                                      const Shader& shader, SameDraw sameDraw)
{
    // With batching off every sprite is drawn alone.
    if (!mBatchSprites)
        return 1;
    std::size_t run = 1;
    // Counts the following entries that match and that the batch accepts; the result is at least 1
    // and at most count - at, e.g. 2 for at 3 of 5.
    while (at + run < count && sameDraw(at + run) &&
           mSpriteBatch.Joins(shader, instance, instance + static_cast<uint32_t>(run)))
        ++run;
    return run;
}

void GraphicsSystem::CollectSelection()
{
    mSelectedList.clear();
    ObjectHolder& objects = mEngine->mFactory->GetLiveScene().GetObjectHolder();
    for (int id : mEngine->EditorSelection()) {
        GameObject* object = objects.Get(id);
        if (!object || object->mState == kStateDestroyed)
            continue;
        TransformComponent* transform = object->GetComponentTransform();
        SpriteComponent* sprite = object->GetComponentGraphics();
        // Only world sprites are outlined; UI objects are left out.
        if (transform && sprite && !object->GetComponent<UIComponent>())
            mSelectedList.push_back({sprite, transform, object});
    }
}

void GraphicsSystem::CollectLayers(Scene& scene)
{
    mSpriteList.clear();
    ObjectHolder& objects = scene.GetObjectHolder();
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        GameObject* object = objects.Get(static_cast<int32_t>(id));
        const std::bitset<32>& mask = object->mComponentMask;
        // Objects with UI or UI text are drawn in RenderUI instead.
        if (!object->mActive || !mask.test(SPRITE) || mask.test(UI) || mask.test(UI_TEXT))
            continue;
        TransformComponent* transform = object->GetComponentTransform();
        SpriteComponent* sprite = object->GetComponentGraphics();
        if (transform && sprite)
            mSpriteList.push_back({sprite, transform, object});
    }

    const std::vector<std::string>& layers = scene.GetSortingLayers();
    mLayerLists.resize(layers.size());
    for (std::vector<RenderEntry>& layer : mLayerLists)
        layer.clear();
    for (const RenderEntry& entry : mSpriteList) {
        // A sprite whose layer name is not in the scene's list is not drawn; with duplicate names
        // the first match wins.
        const auto layer = std::find(layers.begin(), layers.end(), entry.sprite->mSortingLayer);
        if (layer != layers.end())
            mLayerLists[static_cast<std::size_t>(layer - layers.begin())].push_back(entry);
    }
}

void GraphicsSystem::DrawSprite(const SpriteComponent& sprite, const glm::mat4& model,
                                const glm::mat4& view, const glm::mat4& projection)
{
    if (!sprite.mMesh || !sprite.mShader)
        return;
    glBindVertexArray(sprite.mMesh->vertexArray);
    glBindTexture(GL_TEXTURE_2D, SpriteTexture(sprite));
    sprite.mShader->Use();
    sprite.mShader->SetMat4("model", model);
    sprite.mShader->SetMat4("uvMatrix", sprite.mUVMatrix);
    sprite.mShader->SetVec4("tintColor", sprite.mTint);
    // "Default" already received view and projection once in RenderWorld; any other shader needs
    // them on each draw.
    if (sprite.mShaderName != "Default") {
        sprite.mShader->SetMat4("view", view);
        sprite.mShader->SetMat4("projection", projection);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sprite.mMesh->indices.size()),
                   GL_UNSIGNED_INT, nullptr);
}

uint32_t GraphicsSystem::SpriteTexture(const SpriteComponent& sprite) const
{
    // A sprite that lost even its fallback texture still draws with the stand-in.
    const Texture* texture =
        sprite.mTexture ? sprite.mTexture : mTextureManager.Find(kNoTextureKey);
    // With neither texture found the result is 0, which unbinds the texture.
    return texture ? texture->mTexture : 0;
}

void GraphicsSystem::DrawSelectionOutline(const glm::mat4& view, const glm::mat4& projection)
{
    // First half: the selected sprites again, writing 1 into the stencil where they pass.
    glStencilMask(0xFF);
    // Always passes; with the replace-on-pass operation from Update, 1 is written only where the
    // fragment also passes the depth test.
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    for (const RenderEntry& entry : mSelectedList) {
        entry.sprite->UpdateUVMatrix();
        DrawSprite(*entry.sprite, entry.transform->GetWorldMatrix(), view, projection);
    }
    glUseProgram(0);
    glStencilMask(0x00);
    // Back to not-equal-1, so the enlarged copies show only outside the sprite, leaving a rim.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);

    // Second half: each sprite 10 % larger in the selection colour, only outside the stencil.
    Shader* selected = mShaderManager.Find("Selected");
    if (!selected)
        return;
    selected->Use();
    selected->SetMat4("view", view);
    selected->SetMat4("projection", projection);
    selected->SetVec4("selectColor", mSelectionColor);
    for (const RenderEntry& entry : mSelectedList) {
        if (!entry.sprite->mMesh)
            continue;
        TransformComponent& transform = *entry.transform;
        const glm::vec3 scale = transform.scale;
        // Example: scale 100 becomes 110, so the copy reaches 5 units past each side; the scale is
        // put back right after.
        transform.scale = scale * 1.1f;
        const glm::mat4 model = transform.GetWorldMatrix();
        transform.scale = scale;
        glBindTexture(GL_TEXTURE_2D, TextureByName(entry.sprite->mTextureName));
        glBindVertexArray(entry.sprite->mMesh->vertexArray);
        selected->SetMat4("model", model);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(entry.sprite->mMesh->indices.size()),
                       GL_UNSIGNED_INT, nullptr);
    }
}

uint32_t GraphicsSystem::TextureByName(const std::string& key) const
{
    const Texture* texture = mTextureManager.Find(key);
    return texture ? texture->mTexture : 0;
}

void GraphicsSystem::RenderUI()
{
    // 1, 2. Window pixels, origin in the middle of the image.
    const ApplicationSystem& app = *mEngine->mApplicationSystem;
    const float width = static_cast<float>(app.width);
    const float height = static_cast<float>(app.height);
    // Ortho covers 0 to width by 0 to height; the view shifts by half, so model origin (0, 0)
    // lands at (960, 540) in a 1920 x 1080 window.
    const glm::mat4 projection = glm::ortho(0.0f, width, 0.0f, height, -100.0f, 100.0f);
    const glm::mat4 view =
        glm::translate(glm::mat4(1.0f), glm::vec3(width / 2.0f, height / 2.0f, 0.0f));
    Shader* shader = mShaderManager.Find("Default");
    if (!shader || !mDefaultQuad)
        return;
    shader->Use();
    shader->SetMat4("view", view);
    shader->SetMat4("projection", projection);
    // The stencil is off because UI sprites get no outline.
    glDisable(GL_STENCIL_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // 3, 4. The UI sprites, nearest last.
    std::vector<UIEntry> entries = CollectUI(mEngine->mFactory->GetLiveScene());
    // Ties keep slot order because the sort is stable.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UIEntry& a, const UIEntry& b) { return a.depth < b.depth; });

    // 5. Each placed from the 1280 x 720 layout into window pixels, then drawn; runs of the
    // same texture go out together.
    mSpriteBatch.Clear();
    for (UIEntry& entry : entries) {
        entry.texture = TextureByName(entry.sprite->mTextureName);
        entry.model = UIModel(*entry.transform, width, height);
        entry.sprite->UpdateUVMatrix();
        mSpriteBatch.Add(entry.model, entry.sprite->mUVMatrix, entry.sprite->mTint);
    }
    mSpriteBatch.Upload();
    for (std::size_t at = 0; at < entries.size();) {
        const UIEntry& entry = entries[at];
        // The batch was filled in sorted order, so the entry index is its instance index.
        const uint32_t instance = static_cast<uint32_t>(at);
        const std::size_t run =
            RunLength(at, entries.size(), instance, *shader,
                      [&](std::size_t next) { return entries[next].texture == entry.texture; });
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        if (run == 1) {
            shader->Use();
            glBindVertexArray(mDefaultQuad->vertexArray);
            shader->SetMat4("model", entry.model);
            shader->SetMat4("uvMatrix", entry.sprite->mUVMatrix);
            shader->SetVec4("tintColor", entry.sprite->mTint);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mDefaultQuad->indices.size()),
                           GL_UNSIGNED_INT, nullptr);
        } else {
            mSpriteBatch.Draw(*shader, *mDefaultQuad, instance, static_cast<uint32_t>(run), view,
                              projection);
        }
        at += run;
    }

    // 6.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Cleared again so the text is not depth-tested against the sprites.
    glClear(GL_DEPTH_BUFFER_BIT);

    // 7.
    RenderUIText(width, height);
}

void GraphicsSystem::RenderUIText(float width, float height)
{
    ObjectHolder& objects = mEngine->mFactory->GetLiveScene().GetObjectHolder();
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        GameObject* object = objects.Get(static_cast<int32_t>(id));
        const std::bitset<32>& mask = object->mComponentMask;
        if (!object->mActive || !mask.test(TRANSFORM) || !mask.test(UI_TEXT))
            continue;
        const TransformComponent* transform = object->GetComponentTransform();
        UITextComponent* text = object->GetComponentText();
        if (!transform || !text)
            continue;
        // Example at 1920 x 1080: position (640, 360) becomes (960, 540), and size 1 becomes 1.5;
        // there is no centre offset here, so (0, 0) is the bottom-left corner.
        mFontManager.RenderText(text->GetVisibleText(), transform->position.x / 1280.0f * width,
                                transform->position.y / 720.0f * height,
                                text->mfSize * height / 720.0f, text->mColor);
    }
    glUseProgram(0);
}

void GraphicsSystem::PostProcessPass(Framebuffer& target, Framebuffer& source, Shader* shader)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    shader->Use();
    // Depth testing is off so the full-screen quad always covers the target; the source must be a
    // different target.
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(mQuadVertexArray);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    // Six vertices: the two triangles of kFullscreenQuad.
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void GraphicsSystem::Present(uint32_t texture)
{
    const ApplicationSystem& app = *mEngine->mApplicationSystem;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(mQuadVertexArray);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (Shader* present = mShaderManager.Find("PP_default"))
        present->Use();

    // Letterbox to 16:9; the bands keep the black of the window's clear.
    const Letterbox box = Letterbox::Of(app.width, app.height);
    glViewport(box.x, box.y, box.width, box.height);

    glDrawArrays(GL_TRIANGLES, 0, 6);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Mesh* GraphicsSystem::FindModel(const std::string& name) const
{
    const auto entry = mModels.find(name);
    return entry == mModels.end() ? nullptr : entry->second.get();
}

bool GraphicsSystem::AddModel(const std::string& name, std::unique_ptr<Mesh>& mesh)
{
    // A taken name returns false and leaves the mesh with the caller, who must release it.
    if (mModels.count(name))
        return false;
    mModels.emplace(name, std::move(mesh));
    return true;
}

void GraphicsSystem::LoadModels()
{
    nlohmann::json manifest;
    try {
        std::string error;
        if (!ReadJsonFile(kModelManifest, manifest, error))
            throw std::runtime_error(error);
        // A null manifest passes this check and loads nothing below; any other non-object fails.
        if (!manifest.is_object() && !manifest.is_null())
            throw std::runtime_error("the manifest is not an object");
        if (manifest.is_object() && manifest.contains("Model") && !manifest["Model"].is_array())
            throw std::runtime_error("\"Model\" is not an array");
    } catch (const std::exception&) {
        // Any failure here prints one message naming the file and loads no model.
        std::cerr << "[Resource] Error Parsing manifest : " << kModelManifest << std::endl;
        return;
    }
    if (!manifest.is_object() || !manifest.contains("Model"))
        return;

    for (const nlohmann::json& entry : manifest["Model"]) {
        std::unique_ptr<Mesh> mesh;
        try {
            float elapsed = 0.0f;
            ScopeTimer timer(&elapsed, nullptr);
            timer.Start();
            // at() throws for a missing "Path" or "Name", which the catch below reports.
            const std::string path = NativePath(entry.at("Path").get<std::string>());
            nlohmann::json model;
            std::string error;
            if (!ReadJsonFile(path, model, error))
                throw std::runtime_error(error);
            const JsonFloatScope floatsFrom(path);
            mesh = std::make_unique<Mesh>();
            from_json(model, *mesh);
            // The reported time covers reading and parsing only, not the upload.
            timer.Stop();
            std::cout << "[Resource][Model] Json Load Time : " << elapsed << " ms" << std::endl;
            mesh->Upload();
            const std::string name = entry.at("Name").get<std::string>();
            // On a taken name the new mesh's GL objects are released and the unique_ptr frees it
            // at the end of the loop body; the first model loaded under a name stays.
            if (!AddModel(name, mesh))
                mesh->ReleaseGL();
        } catch (const std::exception&) {
            // The mesh exists only once the file was read, so an earlier failure has nothing to
            // release.
            if (mesh)
                mesh->ReleaseGL();
            std::cout << "[Resource][Model] Loading Error : " << std::endl;
        }
    }
}

void GraphicsSystem::DeleteModels()
{
    mModels.clear();
    // These pointed into the map just cleared.
    mDefaultQuad = nullptr;
    mDefaultCube = nullptr;
}

void GraphicsSystem::Shutdown()
{
    // GL calls are made only when GLEW loaded the entry points.
    if (mGLReady) {
        for (auto& entry : mModels)
            entry.second->ReleaseGL();
        for (Framebuffer* target : {&mSceneViewPost, &mSceneView, &mGameViewPost, &mGameView})
            target->Release();
        if (mQuadBuffer)
            glDeleteBuffers(1, &mQuadBuffer);
        if (mQuadVertexArray)
            glDeleteVertexArrays(1, &mQuadVertexArray);
        mQuadBuffer = mQuadVertexArray = 0;
        mDebugRenderer.ReleaseGL();
        mSpriteBatch.ReleaseGL();
        mFontManager.ReleaseGL();
        mShaderManager.Clear();
        mTextureManager.Clear();
        mGLReady = false;
    }
    // The map is cleared in either case, after its meshes released their GL objects.
    DeleteModels();

    Platform& platform = *mEngine->mPlatform;
    // The context goes last, since every release above needs it current.
    if (platform.HasGLContext())
        platform.DestroyGLContext();
}

} // namespace Vessin
