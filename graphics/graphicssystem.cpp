#include "graphics/graphicssystem.h"

#include "engine/applicationsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/files/filepath.h"
#include "engine/profilescope.h"
#include "engine/scopetimer.h"
#include "engine/steptimer.h"
#include "platform/platform.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace Vessin {

namespace {

const char* const kEarlyTextureManifest = "config/early_texture.manifest";
const char* const kModelManifest = "config/model.manifest";

// Six vertices of (x, y, u, v) covering clip space.
const float kFullscreenQuad[] = {
    -1.0f, 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
    -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  1.0f, 1.0f,
};

} // namespace

GraphicsSystem::GraphicsSystem(Engine* engine) : mEngine(engine) {}

GraphicsSystem::~GraphicsSystem()
{
    DeleteModels();
}

bool GraphicsSystem::InitOpenGLContext()
{
    Platform& platform = *mEngine->mPlatform;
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
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        AssertReport(AssertSites::kGlewInitFailed, "Initialize GLEW Failed!");
        std::cerr << "[OpenGL][ERROR] glewInit() failed to initialize" << std::endl;
    } else {
        mGLReady = true;
    }
    openGL.Report();
    if (!mGLReady) {
        // Without the GL entry points every later step would call through null pointers.
        total.Report();
        return;
    }

    // 2. What the splash screen needs: its shader, its texture and the default meshes.
    mShaderManager.PreInit();
    StepTimer earlyTextures("TextureManager::PreInit() : ");
    mTextureManager.PreInit(kEarlyTextureManifest);
    earlyTextures.Report();
    StepTimer primitives("GraphicsSystem::Init() : Default Primitive : ", "");
    CreateDefaultMeshes();
    primitives.Report();

    // 3. Render targets and the fullscreen quad.
    mGameView.Create();
    mGameViewPost.Create();
    mSceneView.Create();
    mSceneViewPost.Create();
    CreateFullscreenQuad();
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    // 4. The splash, shown while the rest loads.
    StepTimer splash("GraphicsSystem::Init() : Splash : ");
    ShowSplash();
    splash.Report();

    // 5. Every other texture, shader and model.
    mTextureManager.Init();
    mShaderManager.Init();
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
    mDefaultQuad = quad.get();
    mDefaultCube = cube.get();
    AddModel("Default Rect", quad);
    AddModel("Default Cube", cube);
}

void GraphicsSystem::CreateFullscreenQuad()
{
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
    if (!splash || !shader) {
        std::cerr << "[Graphics][ERROR] No \"SplashScreen\" texture in " << kEarlyTextureManifest
                  << "; the start shows no splash screen." << std::endl;
        return;
    }
    Platform& platform = *mEngine->mPlatform;
    int width = 0;
    int height = 0;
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
    shader->SetMat4("projection",
                    glm::scale(identity, glm::vec3(1.0f / 180.0f, 1.0f / 320.0f, 0.0f)));
    shader->SetVec4("tintColor", glm::vec4(1.0f));
    shader->SetMat4("uvMatrix", identity);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mDefaultQuad->indices.size()),
                   GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    platform.ShowWindow();
    platform.SwapBuffers();
}

void GraphicsSystem::Update(float dt)
{
    ProfileScope scope("Graphics System");
    if (!mGLReady)
        return;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (Framebuffer* target : {&mSceneView, &mSceneViewPost, &mGameView, &mGameViewPost}) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer);
        glClearColor(mClearColor.r, mClearColor.g, mClearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }

    const ApplicationSystem& app = *mEngine->mApplicationSystem;
    glViewport(0, 0, app.width, app.height);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);

    RenderFrame(dt);

    glDisable(GL_STENCIL_TEST);
}

void GraphicsSystem::RenderFrame(float)
{
    // The views are drawn at their full size; the post-process keeps that viewport.
    glViewport(0, 0, Framebuffer::kSize, Framebuffer::kSize);

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (Shader* pixelate = mShaderManager.Find("PP_pixelate")) {
        pixelate->Use();
        pixelate->SetFloat("xfactor", ppc.xfactor);
        pixelate->SetFloat("yfactor", ppc.yfactor);
        glUseProgram(0);
        PostProcessPass(mGameViewPost, mGameView, pixelate);
        PostProcessPass(mSceneViewPost, mSceneView, pixelate);
    }

    const bool playing = mEngine->IsPlaying();
    const Framebuffer& shown =
        playing ? (usepp ? mGameViewPost : mGameView) : (usepp ? mSceneViewPost : mSceneView);
    Present(shown.texture);
}

void GraphicsSystem::PostProcessPass(Framebuffer& target, Framebuffer& source, Shader* shader)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    shader->Use();
    glDisable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindVertexArray(mQuadVertexArray);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void GraphicsSystem::Present(uint32_t texture)
{
    const ApplicationSystem& app = *mEngine->mApplicationSystem;
    const int width = app.width;
    const int height = app.height;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(mQuadVertexArray);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (Shader* present = mShaderManager.Find("PP_default"))
        present->Use();

    // Letterbox to 16:9; the bands keep the black of the window's clear.
    const float wide = static_cast<float>(width) * 9.0f;
    const float tall = static_cast<float>(height) * 16.0f;
    if (wide > tall) {
        const float bandWidth = tall / 9.0f;
        const float x = (static_cast<float>(width) - bandWidth) * 0.5f;
        glViewport(static_cast<int>(x), 0, static_cast<int>(bandWidth), height);
    } else if (wide < tall) {
        const float bandHeight = wide * 0.0625f;
        const float y = (static_cast<float>(height) - bandHeight) * 0.5f;
        glViewport(0, static_cast<int>(y), width, static_cast<int>(bandHeight));
    }

    glDrawArrays(GL_TRIANGLES, 0, 6);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool GraphicsSystem::AddModel(const std::string& name, std::unique_ptr<Mesh>& mesh)
{
    if (mModels.count(name))
        return false;
    mModels.emplace(name, std::move(mesh));
    return true;
}

void GraphicsSystem::LoadModels()
{
    nlohmann::json manifest;
    try {
        std::ifstream file = OpenInputFile(kModelManifest);
        manifest = nlohmann::json::parse(file);
        if (!manifest.is_object() && !manifest.is_null())
            throw std::runtime_error("the manifest is not an object");
        if (manifest.is_object() && manifest.contains("Model") && !manifest["Model"].is_array())
            throw std::runtime_error("\"Model\" is not an array");
    } catch (const std::exception&) {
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
            const std::string path = entry.at("Path").get<std::string>();
            std::ifstream file = OpenInputFile(path);
            const nlohmann::json model = nlohmann::json::parse(file);
            mesh = std::make_unique<Mesh>();
            from_json(model, *mesh);
            timer.Stop();
            std::cout << "[Resource][Model] Json Load Time : " << elapsed << " ms" << std::endl;
            mesh->Upload();
            const std::string name = entry.at("Name").get<std::string>();
            if (!AddModel(name, mesh))
                mesh->ReleaseGL();
        } catch (const std::exception&) {
            if (mesh)
                mesh->ReleaseGL();
            std::cout << "[Resource][Model] Loading Error : " << std::endl;
        }
    }
}

void GraphicsSystem::DeleteModels()
{
    mModels.clear();
    mDefaultQuad = nullptr;
    mDefaultCube = nullptr;
}

void GraphicsSystem::Shutdown()
{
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
        mShaderManager.Clear();
        mTextureManager.Clear();
        mGLReady = false;
    }
    DeleteModels();

    Platform& platform = *mEngine->mPlatform;
    if (platform.HasGLContext())
        platform.DestroyGLContext();
}

} // namespace Vessin
