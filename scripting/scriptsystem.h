// scripting/: the Lua script system, script and AI components, and the binding layer in lua/.
// Includes engine/ and objects/; the play, pause and step state comes from the engine.
#pragma once
#include "engine/enginelog.h"
#include "engine/isystem.h"
#include "scripting/lua/luaref.h"
#include "scripting/scriptsweep.h"

#include <vector>

namespace Vessin {

class GameObject;
class LuaScriptComponent;
class Scene;

namespace Lua {
class LuaState;
}

// The owner of everything global to scripting: the program's one Lua state with its libraries
// and the whole script API registered in a fixed order, the start pass after every scene load and
// at the editor's Play, and the per-step sweeps that call the script hooks.
class ScriptSystem : public ISystem {
public:
    // One row of the fixed registration order.
    struct Registration {
        const char* name;
        void (*Register)(Lua::LuaState& lua);
    };
    // The rows in the order Init runs them: a later row may replace a global of an earlier one
    // (an instance global replaces its class table), so the order must not change.
    static const std::vector<Registration>& RegistrationOrder();
    // Opens the libraries scripts get and registers the whole script API on the state, in the
    // fixed order; the engine's instance globals are nil while there is no engine.
    static void RegisterApi(Lua::LuaState& lua);

    // Script finalizers stop with the system: the engine objects they could reach are gone.
    ~ScriptSystem() override;

    // Opens the libraries and registers the script API on the global Lua state.
    void Init() override;
    // One fixed step of the scripts while they run.
    void Update(float dt) override;
    // Update then LateUpdate on every active object's behaviours, unless the game is paused
    // without a step.
    void UpdateScripts(float dt);
    // PausedUpdate on every active object's behaviours, paused or not.
    void PausedUpdateScripts(float dt);
    // The start pass over the objects of the live scene at the time it begins: every behaviour
    // loaded and awakened object by object, then started, then the AI state machines set up;
    // then scripts run. Once the quit guard has ended a call, no further hook of the pass runs.
    void StartScripts();
    // Runs the engine's AI script in the script's environment and binds the three AI functions
    // from it. A failed load or run is reported and recorded and leaves them unbound.
    void LoadAIState(LuaScriptComponent& script);
    // The AI state machine of an object with an AI state component whose first script is loaded:
    // the engine's AI script loaded into that script, then every state handed to it in order. Any
    // other object is left as it is. The start pass and Instantiate set machines up through here.
    void SetUpAIState(GameObject& object);

    // Where script failures are logged, beside the engine's own log.
    EngineLog& GetScriptErrorLog() { return mScriptErrorLog; }

    // The engine's AI state machine, run in the environment of each AI object's first script.
    static constexpr const char* kAIStateScript = "resource/scripts/__ENGINE/ai_state.lua";

    // Set by the start pass, cleared when the editor stops.
    bool scriptsRunning = false;

private:
    // The world the sweeps walk; null while there is none.
    static Scene* LiveScene();
    Lua::LuaRef mMathTable;
    Lua::LuaRef mConsoleTable;
    EngineLog mScriptErrorLog{"temp/script_errors.log"};
    ScriptSweep mUpdateSweep{ScriptSweep::Kind::Update};
    ScriptSweep mLateUpdateSweep{ScriptSweep::Kind::LateUpdate};
    ScriptSweep mPausedUpdateSweep{ScriptSweep::Kind::PausedUpdate};
};

} // namespace Vessin
