#pragma once
#include "objects/ibehavior.h"
#include "scripting/lua/luaenvironment.h"
#include "scripting/lua/protectedfunction.h"
#include "scripting/lua/scriptbudget.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Vessin {

// A failure a script component reported: (title, message), oldest first.
using ScriptErrorList = std::vector<std::pair<std::string, std::string>>;

// The behaviour that runs a Lua file. The file runs in an environment table of its own whose
// misses fall through to the global table; the hook functions it defines are looked up once per
// load and called when the engine asks. A copy shares the environment and hooks of its source
// until it is loaded itself.
class LuaScriptComponent : public IBehavior {
public:
    static constexpr COMPONENT_TYPES kType = SCRIPT;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // Compiles and runs the file in a fresh environment, then binds the hooks; every failure is
    // printed and recorded in ScriptErrors.
    void LoadScript() override;
    // The editor panel: path, name and load status, the recorded errors and the live environment.
    // Its first draw of an unloaded script loads it once. True when the name or path was edited.
    bool DrawInspector() override;
    // Draws the table's own entries (plain values, then functions, then tables); a boolean or
    // number edited there is written back under its key, which must already be in the table.
    static void DrawIntrospection(int id, const Lua::LuaTable& environment);
    // Appends {"Enabled", "Name", "Script"} to the array "Script" of the object it is given.
    void Serialize(nlohmann::json& behaviors) const override;
    // Reads one element of that array; JSON errors propagate to the loader. Touches no Lua state.
    void Deserialize(const nlohmann::json& data) override;
    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& data);

    // The behaviour hooks run only while the script is loaded and no hook has failed; the first
    // failure silences them for good.
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void PausedUpdate(float dt) override;
    void LateUpdate(float dt) override;
    void onCollisionEnter2D(GameObject* other, float dt, Collision::Manifold* manifold) override;
    void onCollisionStay2D(GameObject* other, float dt, Collision::Manifold* manifold) override;
    void onCollisionExit2D(GameObject* other, float dt, Collision::Manifold* manifold) override;
    void onTriggerEnter2D(GameObject* other, float dt, Collision::Manifold* manifold) override;
    void onTriggerStay2D(GameObject* other, float dt, Collision::Manifold* manifold) override;
    void onTriggerExit2D(GameObject* other, float dt, Collision::Manifold* manifold) override;
    // The mouse hooks run whenever the script binds them; a failure is printed alone and neither
    // recorded nor silencing, so the later hooks still run.
    void OnMouseEnter() override;
    void OnMouseOver() override;
    void OnMouseExit() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    // The error rule of the behaviour hooks: reports and records a failed call and silences them.
    void CheckCallResult(const Lua::CallResult& result);
    // The error rule of the AI functions: reports and records, hooks keep running.
    void CheckAICallResult(const Lua::CallResult& result);
    // Adds a failure to ScriptErrors and to the script system's error log. Past kMaxKeptErrors
    // (an AI update failing every step) or the script budget it is reported and logged but not
    // kept.
    static constexpr std::size_t kMaxKeptErrors = 100;
    void RecordError(const std::string& title, const std::string& message);
    // Looks the hook names up in the environment, then sets its gameObject and this; fails only
    // when there is no memory for them.
    Lua::CallResult BindHooks();

    // The environment table itself; nil before the first load.
    const Lua::LuaEnvironment& GetEnvironment() const { return mEnvironment; }
    // The name as a script of this component sees it; nil, with an error line, when undefined.
    Lua::LuaRef GetScriptVariable(const std::string& name) const;

    const std::string& GetScriptPath() const { return mScriptPath; }
    void SetScriptPath(const std::string& path) { mScriptPath = path; }
    bool IsLoaded() const { return loaded; }
    bool HasRuntimeError() const { return runtimeError; }

    bool loadAttempted = false;
    bool loaded = false;
    bool runtimeError = false;
    bool inspectorLoadTried = false;

    // The script's functions, each empty until bound; the UI system calls the mouse hooks and
    // the AI state machine binds and calls the AI functions.
    struct Hooks {
        Lua::ProtectedFunction Awake;
        Lua::ProtectedFunction Start;
        Lua::ProtectedFunction Update;
        Lua::ProtectedFunction LateUpdate;
        Lua::ProtectedFunction PausedUpdate;
        Lua::ProtectedFunction OnMouseDown;
        Lua::ProtectedFunction OnMouseUp;
        Lua::ProtectedFunction OnMouseDrag;
        Lua::ProtectedFunction OnMouseEnter;
        Lua::ProtectedFunction OnMouseExit;
        Lua::ProtectedFunction OnMouseOver;
        Lua::ProtectedFunction onCollisionEnter2D;
        Lua::ProtectedFunction onCollisionStay2D;
        Lua::ProtectedFunction onCollisionExit2D;
        Lua::ProtectedFunction onTriggerEnter2D;
        Lua::ProtectedFunction onTriggerStay2D;
        Lua::ProtectedFunction onTriggerExit2D;
        Lua::ProtectedFunction AI_STATE_Add;
        Lua::ProtectedFunction AI_STATE_Change;
        Lua::ProtectedFunction AI_STATE_Update;
    };
    Hooks hooks;

    ScriptErrorList ScriptErrors;

private:
    // What ScriptErrors holds, charged to the script budget.
    Lua::ScriptBudget::Charge mErrorsKept;
    // Calls a behaviour hook when it may run, under the error rule.
    template <typename... Args> void CallHook(const Lua::ProtectedFunction& hook, Args&&... args);
    void CallContactHook(const Lua::ProtectedFunction& hook, float dt,
                         Collision::Manifold* manifold);
    void CallMouseHook(const Lua::ProtectedFunction& hook);

    Lua::LuaEnvironment mEnvironment;
    std::string mScriptPath;
};

} // namespace Vessin
