/*
 * Drives the scripts of the live scene on the one global Lua state. Init turns script finalizers
 * on, registers the whole API in the fixed order, installs the quit guard and caches the Math and
 * Console tables; the destructor undoes the guard and the finalizers. StartScripts snapshots the
 * object pool and walks only the snapshot's objects in three passes: load and awaken, start, then
 * AI set-up through SetUpAIState and LoadAIState. Only after that pass has set scriptsRunning does
 * Update hand the pool to the Update and LateUpdate sweeps, each step ending with CloseScriptGui.
 */
#include "scripting/scriptsystem.h"

#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "scripting/aistatecomponent.h"
#include "scripting/bindings/aibindings.h"
#include "scripting/bindings/animationbindings.h"
#include "scripting/bindings/audiobindings.h"
#include "scripting/bindings/debugdrawbindings.h"
#include "scripting/bindings/enginebindings.h"
#include "scripting/bindings/graphicsbindings.h"
#include "scripting/bindings/imguibindings.h"
#include "scripting/bindings/inputbindings.h"
#include "scripting/bindings/mathbindings.h"
#include "scripting/bindings/objectbindings.h"
#include "scripting/bindings/physicsbindings.h"
#include "scripting/bindings/scriptbindings.h"
#include "scripting/bindings/timerbindings.h"
#include "scripting/bindings/uibindings.h"
#include "scripting/lua/chunkloader.h"
#include "scripting/lua/luastate.h"
#include "scripting/lua/quitguard.h"
#include "scripting/luascriptcomponent.h"

#include <cstdint>
#include <iostream>
#include <utility>

namespace Vessin {

namespace {

// The objects of a pool at one moment: a slot counts only while it holds the same object.
using ObjectSnapshot = std::vector<std::pair<int32_t, uint32_t>>;

// Given to the quit guard in Init as the way it asks for a pending quit; while gEngine is null it
// returns an empty string instead of dereferencing it.
std::string PendingQuit()
{
    return gEngine ? gEngine->PendingQuit() : std::string();
}

// Pairs each slot index, 0 through Size()-1, with the generation it holds now. A pool of three
// slots gives three pairs, and a slot added after this call is in none of them.
ObjectSnapshot TakeSnapshot(const ObjectHolder& objects)
{
    ObjectSnapshot snapshot;
    snapshot.reserve(objects.Size());
    for (std::size_t id = 0; id < objects.Size(); ++id)
        snapshot.emplace_back(static_cast<int32_t>(id),
                              objects.GetGeneration(static_cast<int32_t>(id)));
    return snapshot;
}

// Visits the recorded slots in slot order, skipping any whose generation differs from the recorded
// one. A slot freed and reused by a new object since the snapshot therefore counts as gone, and
// the new object is not visited.
template <class Visit>
void ForEachSnapshotObject(ObjectHolder& objects, const ObjectSnapshot& snapshot, Visit visit)
{
    for (const auto& [id, generation] : snapshot)
        if (objects.GetGeneration(id) == generation)
            visit(*objects.Get(id));
}

} // namespace

// The vector is a function-local static, built on the first call and shared after that.
// RegisterApi walks it front to back, so a row's position is the order in which it runs.
const std::vector<ScriptSystem::Registration>& ScriptSystem::RegistrationOrder()
{
    static const std::vector<Registration> order = {
        {"RegisterLuaVectors", RegisterLuaVectors},
        {"RegisterLuaVector3", RegisterLuaVector3},
        {"RegisterLuaVector4", RegisterLuaVector4},
        {"RegisterLuaQuaternion", RegisterLuaQuaternion},
        {"RegisterLuaConsole", RegisterLuaConsole},
        {"RegisterLuaMath", RegisterLuaMath},
        {"RegisterLuaGameObject", RegisterLuaGameObject},
        {"RegisterLuaComponent", RegisterLuaComponent},
        {"RegisterLuaComponentTypes", RegisterLuaComponentTypes},
        {"RegisterLuaPhysics", RegisterLuaPhysics},
        {"RegisterLuaAINavigation", RegisterLuaAINavigation},
        {"RegisterLuaTransform", RegisterLuaTransform},
        {"RegisterLuaScript", RegisterLuaScript},
        {"RegisterLuaCameraComponent", RegisterLuaCameraComponent},
        {"RegisterLuaSpriteComponent", RegisterLuaSpriteComponent},
        {"RegisterLuaAnimData", RegisterLuaAnimData},
        {"RegisterLuaUIText", RegisterLuaUIText},
        {"RegisterLuaDebug", RegisterLuaDebug},
        {"RegisterLuaInputEnums", RegisterLuaInputEnums},
        {"RegisterLuaSceneManager", RegisterLuaSceneManager},
        {"RegisterLuaImGuiFlags", RegisterLuaImGuiFlags},
        {"RegisterLuaImGuiMainMenu", RegisterLuaImGuiMainMenu},
        {"RegisterLuaImGuiWidgets", RegisterLuaImGuiWidgets},
        {"RegisterLuaImGuiLayout", RegisterLuaImGuiLayout},
        {"RegisterLuaImGuiScope", RegisterLuaImGuiScope},
        {"RegisterLuaTimers", RegisterLuaTimers},
        {"RegisterLuaGraphics", RegisterLuaGraphics},
        {"RegisterLuaTimeSystem", RegisterLuaTimeSystem},
        {"RegisterLuaGamepad", RegisterLuaGamepad},
        {"RegisterLuaInputSystem", RegisterLuaInputSystem},
        {"RegisterLuaDebugRenderer", RegisterLuaDebugRenderer},
        {"RegisterLuaFactory", RegisterLuaFactory},
        {"RegisterLuaCameraSystem", RegisterLuaCameraSystem},
        {"RegisterLuaAudioSystem", RegisterLuaAudioSystem},
        {"RegisterLuaEngine", RegisterLuaEngine},
        {"RegisterLuaWindow", RegisterLuaWindow},
    };
    return order;
}

// Undoes the two settings Init made on the global state: the quit guard is removed from its handle
// and script finalizers are switched off.
ScriptSystem::~ScriptSystem()
{
    Lua::LuaState& lua = Lua::LuaState::Global();
    Lua::QuitGuard::Remove(lua.Handle());
    lua.SetScriptFinalizersEnabled(false);
}

void ScriptSystem::Init()
{
    std::cout << "[Script] Initializing LUA Scripting System" << std::endl;
    Lua::LuaState& lua = Lua::LuaState::Global();
    // Finalizers are switched on before any API is registered, and they stay on until the
    // destructor turns them off.
    lua.SetScriptFinalizersEnabled(true);
    RegisterApi(lua);
    // A script that never returns must not keep a quit from being answered.
    Lua::QuitGuard::Install(lua.Handle(), &PendingQuit);
    // These lookups must follow RegisterApi. Done before it, they would read the state before any
    // row of the API had been registered.
    mMathTable = lua.Get("Math");
    mConsoleTable = lua.Get("Console");
}

// Static and given the state as a parameter, so it needs no ScriptSystem instance. It opens seven
// libraries, enables the compiler and registers the ImGui test functions, all before the ordered
// rows.
void ScriptSystem::RegisterApi(Lua::LuaState& lua)
{
    using Lua::LuaLibrary;
    lua.OpenLibraries({LuaLibrary::Base, LuaLibrary::Coroutine, LuaLibrary::String, LuaLibrary::Io,
                       LuaLibrary::Package, LuaLibrary::Math, LuaLibrary::Table});
    // Without the compiler every script runs in the interpreter, about 2.4x slower.
    lua.EnableHiddenCompiler();
    RegisterLuaImGuiTestFunctions(lua);

    std::cout << "[Script] LUA - START Registering User Types" << std::endl;
    // Each row's function is called exactly once, in vector order. The names are not used here.
    for (const Registration& row : RegistrationOrder())
        row.Register(lua);
    std::cout << "[Script] LUA - ENDED Registering User Types" << std::endl;
}

Scene* ScriptSystem::LiveScene()
{
    // Null whenever either the engine or its factory is missing, so every caller must handle a
    // null scene.
    return gEngine && gEngine->mFactory ? &gEngine->mFactory->GetLiveScene() : nullptr;
}

void ScriptSystem::Update(float dt)
{
    // Until StartScripts has set the flag, a step does nothing at all.
    if (scriptsRunning)
        UpdateScripts(dt);
}

void ScriptSystem::UpdateScripts(float dt)
{
    Scene* scene = LiveScene();
    // Dereferencing gEngine here is reached only when LiveScene returned a scene, and that
    // requires gEngine to be non-null.
    if (!scene || !gEngine->ScriptGateOpen())
        return;
    ObjectHolder& objects = scene->GetObjectHolder();
    // The whole Update sweep finishes before LateUpdate begins, so every object's Update has run
    // before any LateUpdate.
    mUpdateSweep.Run(objects, dt);
    mLateUpdateSweep.Run(objects, dt);
    CloseScriptGui();
}

// Unlike UpdateScripts, this checks neither scriptsRunning nor the script gate. It runs whenever a
// live scene exists.
void ScriptSystem::PausedUpdateScripts(float dt)
{
    Scene* scene = LiveScene();
    if (!scene)
        return;
    mPausedUpdateSweep.Run(scene->GetObjectHolder(), dt);
    CloseScriptGui();
}

void ScriptSystem::StartScripts()
{
    // With no live scene the passes are skipped, but scriptsRunning is still set, so Update starts
    // sweeping once a scene exists.
    if (Scene* scene = LiveScene()) {
        // An object instantiated during the pass is started by Instantiate, not here again.
        ObjectHolder& objects = scene->GetObjectHolder();
        // Taken before any hook runs, so an object created by an Awake or Start hook is left out
        // of all three passes.
        const ObjectSnapshot started = TakeSnapshot(objects);
        // Once the quit guard ended a call, the pass calls no further hook, as a sweep does.
        const auto call = [](IBehavior& behavior, void (IBehavior::*hook)()) {
            if (!Lua::QuitGuard::Ended())
                (behavior.*hook)();
        };

        // Step 1: load and awaken, object by object.
        ForEachSnapshotObject(objects, started, [&](GameObject& object) {
            ForEachBehavior(object.mBehaviors, [&](IBehavior& behavior) {
                call(behavior, &IBehavior::LoadScript);
                call(behavior, &IBehavior::Awake);
            });
        });
        // Step 2: start.
        ForEachSnapshotObject(objects, started, [&](GameObject& object) {
            ForEachBehavior(object.mBehaviors,
                            [&](IBehavior& behavior) { call(behavior, &IBehavior::Start); });
        });
        // Step 3: the AI state machines.
        ForEachSnapshotObject(objects, started,
                              [this](GameObject& object) { SetUpAIState(object); });
        // Called once after all three passes, not after each hook.
        CloseScriptGui();
    }
    scriptsRunning = true;
}

void ScriptSystem::SetUpAIState(GameObject& object)
{
    // Requires four things: the guard has not ended a call, the SCRIPT mask bit is set, an
    // AIStateComponent is present, and the first script is loaded. Otherwise the object is
    // untouched.
    if (Lua::QuitGuard::Ended() || !object.mComponentMask.test(SCRIPT) ||
        !object.GetComponent<AIStateComponent>())
        return;
    LuaScriptComponent* script = object.GetComponentScript();
    if (!script || !script->IsLoaded())
        return;
    // Clears the three AI hooks and rebinds them only if both the load and the run succeed.
    LoadAIState(*script);
    // Looked up again: the engine's AI script has run since.
    const AIStateComponent* states = object.GetComponent<AIStateComponent>();
    // If the load or the run failed, AI_STATE_Add is unbound and no state is handed over.
    if (!states || !script->hooks.AI_STATE_Add.IsBound())
        return;
    // A copy: the machine's own calls must not see the list change under them.
    for (const StatePair& state : std::vector<StatePair>(states->state_map))
        if (!Lua::QuitGuard::Ended())
            script->CheckAICallResult(CallWithBalancedGui(script->hooks.AI_STATE_Add, &object,
                                                          state.first, state.second));
}

void ScriptSystem::LoadAIState(LuaScriptComponent& script)
{
    // Unbound until this load succeeds: a failed one never leaves an earlier environment's
    // machine running.
    LuaScriptComponent::Hooks& hooks = script.hooks;
    // Cleared before the file is even read. An early return below therefore leaves all three
    // unbound rather than bound to an earlier environment.
    hooks.AI_STATE_Add = {};
    hooks.AI_STATE_Change = {};
    hooks.AI_STATE_Update = {};
    lua_State* L = Lua::LuaState::Global().Handle();
    // The AI script is read from disk again on every call; nothing about it is cached here.
    const Lua::LoadResult file = Lua::LoadFile(L, kAIStateScript);
    if (!file.Valid()) {
        // A load failure is reported three ways: printed, two lines added to the script error log,
        // and an entry in the script's ScriptErrors.
        std::cout << "SCRIPT: LOADING FAILED!\n\tsol::error::what() is " << file.message
                  << std::endl;
        mScriptErrorLog.AppendLine("Loading AI State Script Failed!");
        mScriptErrorLog.AppendLine(file.message);
        script.ScriptErrors.emplace_back("AI State Loading Failed", file.message);
        return;
    }
    // Set before the call, so the globals the chunk defines land in this script's environment,
    // which is where the lookups below search.
    file.chunk.SetEnvironment(script.GetEnvironment());
    // The machine calls the engine's own functions, whatever scripts did to the globals.
    const Lua::CallResult run = file.chunk.Call(Lua::LuaState::Global().EngineLibrary());
    if (!run.Valid()) {
        script.CheckAICallResult(run);
        return;
    }
    const Lua::LuaEnvironment& environment = script.GetEnvironment();
    // The lookups happen only after a successful run, because running the chunk is what defines
    // these names in the environment.
    hooks.AI_STATE_Add = Lua::ProtectedFunction(environment.Lookup("AI_STATE_Add"));
    hooks.AI_STATE_Change = Lua::ProtectedFunction(environment.Lookup("AI_STATE_Change"));
    hooks.AI_STATE_Update = Lua::ProtectedFunction(environment.Lookup("AI_STATE_Update"));
}

} // namespace Vessin
