// The editor on big scenes: an inspector edit and its undo with the unsaved marker, an idle pass
// (also with the pointer resting on a UI square whose script has a hover hook), Play and Stop, for
// scenes of 1000, 4000 and 8000 objects.
#include "bench/gamecopy.h"
#include "editor/editorcommandsystem.h"
#include "editor/editorsceneview.h"
#include "editor/editorsystem.h"
#include "editor/editorwindowsmanager.h"
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "engine/timesystem.h"
#include "graphics/graphicssystem.h"
#include "graphics/spritecomponent.h"
#include "graphics/uicomponent.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"
#include "physics/rigidbodycomponent.h"
#include "platform/sdlplatform.h"
#include "scripting/lua/luastate.h"
#include "scripting/luascriptcomponent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace Vessin;

// Objects with a sprite and a rigid body: at most this many (a component pool's room), half the
// scene when it is smaller.
constexpr int kMostBodies = 4000;

// The hover hook reads its square's place, as a highlight would before it changes anything, and
// counts its calls.
constexpr const char* kHoverScript = "resource/scripts/bench_hover.lua";
constexpr const char* kHoverSource = R"(function OnMouseOver(object)
    local at = object:GetComponentTransform().localPosition
    _G.benchHovers = (_G.benchHovers or 0) + 1
end
)";

// An editor-mode engine on a 1280 x 720 window, started in a temporary copy of the shipped game.
class Editor {
    // The working directory of the run; first, so that it goes last.
    Bench::GameCopy mGame;

public:
    Editor()
    {
        // The start-up lines would bury the figures.
        Quiet quiet;
        engine = std::make_unique<Engine>(platform, std::vector<std::string>{"--editor"});
        gEngine = engine.get();
        engine->mApplicationSystem = new ApplicationSystem(platform, {"--editor"});
        engine->Init();
        editor = engine->mEditorSystem;
        sceneView = editor->windowsManager->GetWindow<EditorSceneView>();
    }

    ~Editor()
    {
        Quiet quiet;
        engine->Shutdown();
        engine.reset();
        gEngine = nullptr;
    }

    // Opens a scene of that many objects, saved first to a file of its own: bodies spread over
    // the editor camera's view, every fifth of them the child of the body before it; the rest
    // bare objects, the last of them, when hovered, a UI square larger than the window with a
    // script whose hover hook then runs at every step: the script is loaded, as the inspector
    // loads it when it shows the square. Nothing selected. False when the scene did not open.
    bool Open(int objects, bool hovered = false)
    {
        const std::string path = "resource/scene/bench_" + std::to_string(objects) +
                                 (hovered ? "_hovered" : "") + ".scene";
        Quiet quiet;
        if (!WriteScene(objects, hovered, path))
            return false;
        sceneView->OpenScene(path);
        editor->selection.clear();
        if (hovered && !LoadHoverScript())
            return false;
        return !sceneView->mPendingOpen && sceneView->mScenePath == path &&
               static_cast<int>(Live().GetObjectHolder().Size()) >= objects;
    }

    Scene& Live() { return engine->mFactory->GetLiveScene(); }

    // The hover hook's calls so far.
    static double Hovers()
    {
        lua_State* L = Lua::LuaState::Global().Handle();
        Lua::LuaState::Global().Get("benchHovers").Push(L);
        const double hovers = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return hovers;
    }

    // A body in the middle of the scene's slots: what the inspector edits.
    TransformComponent& EditedTransform()
    {
        ObjectHolder& objects = Live().GetObjectHolder();
        for (std::size_t slot = objects.Size() / 4; slot < objects.Size(); ++slot)
            if (TransformComponent* transform =
                    objects.Get(static_cast<int32_t>(slot))->GetComponentTransform())
                return *transform;
        return *objects.Get(0)->GetComponentTransform();
    }

    // A move typed into the inspector: one value edit, recorded as one command.
    void Edit(TransformComponent& transform, float dx)
    {
        EditorCommandSystem& commands = editor->commandSystem;
        commands.StartEdit(&transform.position);
        transform.position.x += dx;
        commands.EndEdit();
    }

    // One pass of the frame loop that takes exactly one step.
    void Pass()
    {
        engine->mAccumulator = 0.0f;
        engine->mTimeSystem->mMeasuredSeconds = Engine::kFixedStep;
        engine->RunPass();
    }

    SdlPlatform platform;
    std::unique_ptr<Engine> engine;
    EditorSystem* editor = nullptr;
    EditorSceneView* sceneView = nullptr;

private:
    // Sends the standard output nowhere while it lives.
    class Quiet {
    public:
        Quiet() : mConsole(std::cout.rdbuf(mLines.rdbuf())) {}
        ~Quiet() { std::cout.rdbuf(mConsole); }

    private:
        std::stringstream mLines;
        std::streambuf* mConsole;
    };

    static bool WriteScene(int objects, bool hovered, const std::string& path)
    {
        Scene scene("bench");
        const int bodies = std::min(kMostBodies, objects / 2);
        GameObject* previous = nullptr;
        for (int i = 0; i < objects; ++i) {
            GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
            if (hovered && i == objects - 1)
                MakeHoverSquare(object);
            if (i >= bodies)
                continue;
            TransformComponent& transform = *object.AddComponent<TransformComponent>();
            transform.position = {static_cast<float>(i % 80) * 0.2f - 8.0f,
                                  static_cast<float>(i / 80) * 0.18f - 4.5f, 0.0f};
            transform.scale = {0.5f, 0.5f, 1.0f};
            SpriteComponent& sprite = *object.AddComponent<SpriteComponent>();
            sprite.mTextureName = "Logo";
            object.AddComponent<RigidbodyComponent>();
            if (previous && i % 5 == 4) {
                previous->AddChild(object.mID);
                object.SetParent(previous->mID);
            }
            previous = &object;
        }
        return scene.Save(path) && static_cast<bool>(std::ofstream(kHoverScript) << kHoverSource);
    }

    static void MakeHoverSquare(GameObject& object)
    {
        object.AddComponent<TransformComponent>()->scale = {100000.0f, 100000.0f, 1.0f};
        object.AddComponent<UIComponent>();
        object.AddComponent<LuaScriptComponent>()->SetScriptPath(kHoverScript);
    }

    bool LoadHoverScript()
    {
        ObjectHolder& objects = Live().GetObjectHolder();
        for (std::size_t slot = 0; slot < objects.Size(); ++slot) {
            GameObject& object = *objects.Get(static_cast<int32_t>(slot));
            if (object.GetComponent<UIComponent>() && !object.mBehaviors.empty()) {
                object.mBehaviors.front()->LoadScript();
                return true;
            }
        }
        return false;
    }
};

Editor* gEditor = nullptr;

// An inspector edit of one object, committed as one command, and the unsaved-marker question the
// editor asks after it. Its undo is not timed.
void EditorCommand(benchmark::State& state)
{
    if (!gEditor->Open(static_cast<int>(state.range(0))))
        return state.SkipWithError("the scene did not open");
    TransformComponent& transform = gEditor->EditedTransform();
    for (auto _ : state) {
        gEditor->Edit(transform, 1.0f);
        benchmark::DoNotOptimize(gEditor->sceneView->HasUnsavedChanges());
        state.PauseTiming();
        gEditor->editor->commandSystem.Undo();
        benchmark::DoNotOptimize(gEditor->sceneView->HasUnsavedChanges());
        state.ResumeTiming();
    }
}

// The undo of that edit, with the marker. The edit is not timed.
void EditorUndo(benchmark::State& state)
{
    if (!gEditor->Open(static_cast<int>(state.range(0))))
        return state.SkipWithError("the scene did not open");
    TransformComponent& transform = gEditor->EditedTransform();
    for (auto _ : state) {
        state.PauseTiming();
        gEditor->Edit(transform, 1.0f);
        benchmark::DoNotOptimize(gEditor->sceneView->HasUnsavedChanges());
        state.ResumeTiming();
        gEditor->editor->commandSystem.Undo();
        benchmark::DoNotOptimize(gEditor->sceneView->HasUnsavedChanges());
    }
}

// A pass of the frame loop with nothing changed and nothing selected: window messages, input, the
// editor's GUI, one physics step, the other systems, the scene view's drawing, the GUI's drawing
// and the swap.
void EditorIdlePass(benchmark::State& state)
{
    if (!gEditor->Open(static_cast<int>(state.range(0))))
        return state.SkipWithError("the scene did not open");
    // The first passes after an open differ (the animation's first step, the GUI's first frames).
    for (int i = 0; i < 5; ++i)
        gEditor->Pass();
    for (auto _ : state)
        gEditor->Pass();
}

// The same with the pointer resting on the UI square: its script's hover hook runs at every step.
void EditorIdlePassHovered(benchmark::State& state)
{
    if (!gEditor->Open(static_cast<int>(state.range(0)), true))
        return state.SkipWithError("the scene did not open");
    for (int i = 0; i < 5; ++i)
        gEditor->Pass();
    const double before = gEditor->Hovers();
    for (auto _ : state)
        gEditor->Pass();
    // One call a pass shows that the hook ran.
    state.counters["hooks_per_pass"] =
        (gEditor->Hovers() - before) / static_cast<double>(state.iterations());
}

// Play. Stop, which puts the scene back, is not timed.
void EditorPlay(benchmark::State& state)
{
    if (!gEditor->Open(static_cast<int>(state.range(0))))
        return state.SkipWithError("the scene did not open");
    for (auto _ : state) {
        gEditor->editor->Play();
        state.PauseTiming();
        gEditor->editor->Stop();
        state.ResumeTiming();
    }
}

// Stop after a Play that is not timed.
void EditorStop(benchmark::State& state)
{
    if (!gEditor->Open(static_cast<int>(state.range(0))))
        return state.SkipWithError("the scene did not open");
    for (auto _ : state) {
        state.PauseTiming();
        gEditor->editor->Play();
        state.ResumeTiming();
        gEditor->editor->Stop();
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("objects")->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(EditorCommand)->Apply(Sizes);
BENCHMARK(EditorUndo)->Apply(Sizes);
BENCHMARK(EditorIdlePass)->Apply(Sizes);
BENCHMARK(EditorIdlePassHovered)->Apply(Sizes);
BENCHMARK(EditorPlay)->Apply(Sizes);
BENCHMARK(EditorStop)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Editor editor;
    if (!editor.engine->mGraphicsSystem->HasGL()) {
        std::cerr << "No OpenGL: the editor cannot be measured." << std::endl;
        return 1;
    }
    gEditor = &editor;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
