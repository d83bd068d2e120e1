#include "editor/editorsystem.h"
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/files/filesystem.h"
#include "graphics/graphicssystem.h"
#include "platform/sdlplatform.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdlib.h>

namespace {

using namespace Vessin;
namespace fs = std::filesystem;

// The renderer on a 1280 x 720 window, started in a temporary copy of the shipped game.
class Renderer {
public:
    Renderer()
    {
        std::string pattern = (fs::temp_directory_path() / "vessin_bench_XXXXXX").string();
        mRoot = mkdtemp(pattern.data());
        fs::copy(VESSIN_GAME_DIR, mRoot / "game", fs::copy_options::recursive);
        mPrevious = fs::current_path();
        fs::current_path(mRoot / "game");

        // The start-up lines would bury the figures.
        std::streambuf* console = std::cout.rdbuf(mStartLines.rdbuf());
        engine = std::make_unique<Engine>(platform, std::vector<std::string>{});
        gEngine = engine.get();
        engine->mApplicationSystem = new ApplicationSystem(platform, {});
        engine->mApplicationSystem->Init();
        engine->mEditorSystem = new EditorSystem();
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
        delete engine->mApplicationSystem;
        engine.reset();
        gEngine = nullptr;
        std::cout.rdbuf(console);
        fs::current_path(mPrevious);
        fs::remove_all(mRoot);
    }

    SdlPlatform platform;
    std::unique_ptr<Engine> engine;
    GraphicsSystem* graphics = nullptr;

private:
    fs::path mRoot;
    fs::path mPrevious;
    std::stringstream mStartLines;
};

// One renderer for every run: the window and context are made once.
Renderer* gRenderer = nullptr;

// One frame of empty scenes: clearing the four 2048 x 2048 targets, the two pixelate passes and the
// present. glFinish makes the software rasteriser's work part of the frame.
void GraphicsUpdateEmptyScenes(benchmark::State& state)
{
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

// The same frame followed by the swap, as the frame loop runs it.
void GraphicsUpdateAndSwap(benchmark::State& state)
{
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
