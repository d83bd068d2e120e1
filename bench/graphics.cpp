#include "bench/gamecopy.h"
#include "editor/editorsystem.h"
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/files/filesystem.h"
#include "graphics/graphicssystem.h"
#include "graphics/spritecomponent.h"
#include "objects/factory.h"
#include "platform/sdlplatform.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <sstream>

namespace {

using namespace Vessin;

// The renderer on a 1280 x 720 window, started in a temporary copy of the shipped game.
class Renderer {
    // The working directory of the run; first, so that it goes last.
    Bench::GameCopy mGame;

public:
    Renderer()
    {
        // The start-up lines would bury the figures.
        std::streambuf* console = std::cout.rdbuf(mStartLines.rdbuf());
        engine = std::make_unique<Engine>(platform, std::vector<std::string>{});
        gEngine = engine.get();
        engine->mApplicationSystem = new ApplicationSystem(platform, {});
        engine->mApplicationSystem->Init();
        engine->mEditorSystem = new EditorSystem();
        engine->mFactory = new Factory(engine.get());
        engine->mEventManager = new EventManager();
        engine->mFileSystem = new FileSystem();
        engine->mFileSystem->Init();
        engine->mApplicationSystem->Update(Engine::kFixedStep);
        graphics = new GraphicsSystem(engine.get());
        engine->mGraphicsSystem = graphics;
        graphics->Init();
        std::cout.rdbuf(console);
    }

    ~Renderer()
    {
        std::streambuf* console = std::cout.rdbuf(mStartLines.rdbuf());
        graphics->Shutdown();
        delete graphics;
        delete engine->mFileSystem;
        delete engine->mEventManager;
        delete engine->mEditorSystem;
        delete engine->mFactory;
        delete engine->mApplicationSystem;
        engine.reset();
        gEngine = nullptr;
        std::cout.rdbuf(console);
    }

    SdlPlatform platform;
    std::unique_ptr<Engine> engine;
    GraphicsSystem* graphics = nullptr;

private:
    std::stringstream mStartLines;
};

// One renderer for every run: the window and context are made once.
Renderer* gRenderer = nullptr;

// Fills the live scene with a camera at z 10 and that many sprites in the "Default" layer, spread
// over the camera's 16 x 9 view at random orders 0 to 3 and random z; or empties it.
void FillScene(int sprites)
{
    Scene& live = gRenderer->engine->mFactory->GetLiveScene();
    live.GetObjectHolder().Clear();
    live.ClearComponents();
    if (sprites == 0)
        return;
    GameObject& camera = *live.GetObjectHolder().Get(live.CreateGameObject());
    camera.AddComponent<TransformComponent>()->position = {0, 0, 10};
    camera.AddComponent<CameraComponent>();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-8, 8), y(-4.5f, 4.5f), z(-1, 1);
    std::uniform_int_distribution<int> order(0, 3);
    for (int i = 0; i < sprites; ++i) {
        GameObject& object = *live.GetObjectHolder().Get(live.CreateGameObject());
        TransformComponent& transform = *object.AddComponent<TransformComponent>();
        transform.position = {x(random), y(random), z(random)};
        transform.scale = {0.5f, 0.5f, 1};
        SpriteComponent& sprite = *object.AddComponent<SpriteComponent>();
        sprite.mTextureName = "Logo";
        sprite.mnOrderInLayer = order(random);
        sprite.Initialize();
    }
}

// One frame of empty scenes: clearing the 2048 x 2048 targets the window shows (the view, and its
// pixelated copy with usepp), the pixelate pass with usepp, and the present. glFinish makes the
// software rasteriser's work part of the frame.
void GraphicsUpdateEmptyScenes(benchmark::State& state)
{
    FillScene(0);
    gRenderer->engine->mEditorSystem->playing = state.range(0) != 0;
    gRenderer->graphics->usepp = state.range(1) != 0;
    for (auto _ : state) {
        gRenderer->graphics->Update(Engine::kFixedStep);
        glFinish();
    }
}
BENCHMARK(GraphicsUpdateEmptyScenes)
    ->ArgNames({"playing", "usepp"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// An editor frame while playing (the game view is drawn) of that many sprites. The real time is
// the whole frame; the CPU time is that of the calling thread (the calls and the driver's share
// on it).
void GraphicsUpdateSprites(benchmark::State& state)
{
    FillScene(static_cast<int>(state.range(0)));
    gRenderer->engine->mEditorSystem->playing = true;
    gRenderer->graphics->usepp = false;
    for (auto _ : state) {
        gRenderer->graphics->Update(Engine::kFixedStep);
        glFinish();
    }
}
BENCHMARK(GraphicsUpdateSprites)
    ->ArgName("sprites")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(4000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One world pass: the lists, the sort and the draw calls, without waiting for the rasteriser;
// "per_sprite" is the CPU time per sprite.
void RenderWorldSprites(benchmark::State& state)
{
    FillScene(static_cast<int>(state.range(0)));
    GraphicsSystem& graphics = *gRenderer->graphics;
    Scene& live = gRenderer->engine->mFactory->GetLiveScene();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, graphics.mGameView.framebuffer);
    glViewport(0, 0, Framebuffer::kSize, Framebuffer::kSize);
    for (auto _ : state) {
        graphics.RenderWorld(graphics.mCameraSystem.mEditorCamera, live);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    state.counters["per_sprite"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RenderWorldSprites)
    ->ArgName("sprites")
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond);

// The same frame followed by the swap, as the frame loop runs it.
void GraphicsUpdateAndSwap(benchmark::State& state)
{
    FillScene(0);
    gRenderer->engine->mEditorSystem->playing = true;
    gRenderer->graphics->usepp = false;
    for (auto _ : state) {
        gRenderer->graphics->Update(Engine::kFixedStep);
        gRenderer->platform.SwapBuffers();
        glFinish();
    }
}
BENCHMARK(GraphicsUpdateAndSwap)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Renderer renderer;
    if (!renderer.graphics->HasGL()) {
        std::cerr << "No OpenGL: the renderer cannot be measured." << std::endl;
        return 1;
    }
    gRenderer = &renderer;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
