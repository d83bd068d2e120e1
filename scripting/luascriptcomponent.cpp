/*
 * Runs a Lua file for one game object: LoadScript executes it in a new environment on the global
 * state, BindHooks copies the named hook functions and sets gameObject and this, and each engine
 * callback forwards to its hook. Behaviour and contact hooks share one error rule, where the first
 * failure is recorded and sets runtimeError, and that flag stops every later call. Mouse hooks
 * only print their failures. Recorded errors go to ScriptErrors, capped and charged to the script
 * budget, and to the script system's log. JSON round-trips only the path, name and enabled flag.
 */
#include "scripting/luascriptcomponent.h"

#include "engine/engine.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/structureversion.h"
#include "scripting/bindings/imguibindings.h"
#include "scripting/bindings/physicsbindings.h"
#include "scripting/lua/chunkloader.h"
#include "scripting/lua/expiringref.h"
#include "scripting/lua/luastate.h"
#include "scripting/scriptsystem.h"

#include <iostream>
#include <optional>
#include <utility>

namespace Vessin {

namespace {

// The hooks that BindHooks looks up, in its order.
struct HookName {
    const char* name;
    // A pointer to a member of Hooks, which lets BindHooks assign every slot in one loop; the AI
    // functions are absent from this table and are never touched there.
    Lua::ProtectedFunction LuaScriptComponent::Hooks::*slot;
};

using H = LuaScriptComponent::Hooks;
constexpr HookName kBoundHooks[] = {
    {"Awake", &H::Awake},
    {"Start", &H::Start},
    {"Update", &H::Update},
    {"PausedUpdate", &H::PausedUpdate},
    {"LateUpdate", &H::LateUpdate},
    {"onCollisionEnter2D", &H::onCollisionEnter2D},
    {"onCollisionStay2D", &H::onCollisionStay2D},
    {"onCollisionExit2D", &H::onCollisionExit2D},
    {"onTriggerEnter2D", &H::onTriggerEnter2D},
    {"onTriggerStay2D", &H::onTriggerStay2D},
    {"onTriggerExit2D", &H::onTriggerExit2D},
    {"OnMouseEnter", &H::OnMouseEnter},
    {"OnMouseExit", &H::OnMouseExit},
    {"OnMouseOver", &H::OnMouseOver},
    {"OnMouseDown", &H::OnMouseDown},
    {"OnMouseUp", &H::OnMouseUp},
    {"OnMouseDrag", &H::OnMouseDrag},
};

// A component made by Script.new() has no owner, and so no name to print.
std::string OwnerName(const IComponent& component)
{
    const GameObject* owner = component.GetOwner();
    return owner ? owner->mName : std::string();
}

} // namespace

IComponent* LuaScriptComponent::Clone() const
{
    // A component with no owning scene cannot be copied and yields null.
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void LuaScriptComponent::LoadScript()
{
    // Returns before any flag changes, so loadAttempted and loaded keep their earlier values.
    if (mScriptPath.empty()) {
        std::cout << "[Lua Script] Empty Path, not Loading!" << std::endl;
        return;
    }
    lua_State* L = Lua::LuaState::Global().Handle();
    const std::size_t outerGuiFloor = BeginScriptGuiCall();
    Lua::FileRun file = Lua::RunFileInNewEnvironment(L, mScriptPath);
    // Closed before the result is examined, so a failing top-level chunk still has its GUI state
    // restored to the outer floor.
    EndScriptGuiCall(outerGuiFloor);
    loadAttempted = true;
    loaded = false;
    // Bumped on every attempt: ScriptSweep caches its steps by structure version and tests loaded
    // in HookIndex, so a stale list is rebuilt.
    StructureVersion::Bump();
    // On a load failure the old environment and hooks stay in place, but loaded is false, which
    // keeps every guarded hook from running.
    if (!file.load.Valid()) {
        std::cout << "[Lua Script] Script Loading Failed! GameObject : " << OwnerName(*this)
                  << "\n\tFile : " << mScriptPath << "\n\tError Message : " << file.load.message
                  << std::endl;
        RecordError("First Pass Loading Failed", file.load.message);
        return;
    }

    mEnvironment = std::move(file.environment);
    // Hooks are bound only when the file ran; otherwise the run's own failure is reported.
    const Lua::CallResult run = file.run.Valid() ? BindHooks() : file.run;
    if (!run.Valid()) {
        const std::string status = Lua::CallStatusName(run.status);
        std::cout << "[Lua Script] Loading Success, but environment execution failed!"
                  << "\n\tCall Status : " << status << "\n\tError Message : " << run.message
                  << std::endl;
        RecordError(status, run.message);
        return;
    }
    loaded = true;
}

Lua::CallResult LuaScriptComponent::BindHooks()
{
    // Every listed hook is reassigned on each load from whatever the new environment holds under
    // its name.
    for (const HookName& hook : kBoundHooks)
        hooks.*hook.slot = Lua::ProtectedFunction(mEnvironment.Lookup(hook.name));

    lua_State* L = mEnvironment.State();
    if (!L)
        return Lua::CallResult{};
    // Stored raw: they are the engine's names, not the script's assignments, so a metatable the
    // script gave its environment (a strict-variables check, say) neither runs nor sees them.
    return Lua::RunProtected(L, 0, 0, [this](lua_State* S) {
        mEnvironment.Push(S);
        lua_pushliteral(S, "gameObject");
        Lua::PushValue(S, GetOwner());
        lua_rawset(S, -3);
        lua_pushliteral(S, "this");
        Lua::PushValue(S, this);
        lua_rawset(S, -3);
        return 0;
    });
}

template <typename... Args>
void LuaScriptComponent::CallHook(const Lua::ProtectedFunction& hook, Args&&... args)
{
    // Flags first: a skipped hook costs no Lua work.
    if (!loaded || runtimeError || !hook.IsFunction())
        return;
    CheckCallResult(CallWithBalancedGui(hook, std::forward<Args>(args)...));
}

void LuaScriptComponent::RecordError(const std::string& title, const std::string& message)
{
    // The charge is tried only below the cap and covers the element plus both strings; for
    // example, a 7-character title and a 20-character message charge sizeof the pair plus 27
    // bytes. A zero-byte charge means the error is not kept, though the log line below is still
    // written.
    auto kept = ScriptErrors.size() < kMaxKeptErrors
                    ? Lua::ScriptBudget::Charge::TryTake(sizeof(ScriptErrorList::value_type) +
                                                         title.size() + message.size())
                    : Lua::ScriptBudget::Charge();
    if (kept.Bytes() != 0) {
        ScriptErrors.emplace_back(title, message);
        mErrorsKept.Add(std::move(kept));
    }
    if (gEngine && gEngine->mScriptSystem)
        gEngine->mScriptSystem->GetScriptErrorLog().AppendLine(
            "[Script] " + title + " | GameObject : " + OwnerName(*this) +
            " | File : " + mScriptPath + "\n\t" + message);
}

void LuaScriptComponent::CheckCallResult(const Lua::CallResult& result)
{
    if (result.Valid())
        return;
    Lua::PrintScriptFailure(result);
    RecordError(Lua::CallStatusName(result.status), result.message);
    // Setting the flag silences the hooks, and the bump makes ScriptSweep rebuild its steps so
    // that HookIndex skips this component.
    runtimeError = true;
    StructureVersion::Bump();
}

void LuaScriptComponent::CheckAICallResult(const Lua::CallResult& result)
{
    if (result.Valid())
        return;
    const std::string status = Lua::CallStatusName(result.status);
    std::cout << "SCRIPT: Something went horribly wrong running the code: " << status << " error"
              << "\n\t" << result.message << std::endl;
    RecordError(status, result.message);
}

void LuaScriptComponent::Awake()
{
    CallHook(hooks.Awake);
}

void LuaScriptComponent::Start()
{
    CallHook(hooks.Start);
}

void LuaScriptComponent::Update(float dt)
{
    CallHook(hooks.Update, dt);
}

void LuaScriptComponent::PausedUpdate(float dt)
{
    CallHook(hooks.PausedUpdate, dt);
}

void LuaScriptComponent::LateUpdate(float dt)
{
    CallHook(hooks.LateUpdate, dt);
}

void LuaScriptComponent::CallContactHook(const Lua::ProtectedFunction& hook, float dt,
                                         Collision::Manifold* manifold)
{
    if (!loaded || runtimeError || !hook.IsFunction())
        return;
    // The manifold lives only as long as the contact: scripts may not keep it.
    lua_State* L = Lua::LuaState::Global().Handle();
    std::optional<Lua::ExpiringRef> contact;
    // A contact object is made only when the manifold type is registered and a manifold was given;
    // otherwise the hook receives an empty LuaRef.
    if (Lua::TypeRecord* type = ManifoldLuaType(L); type && manifold)
        contact.emplace(L, *type, manifold);
    // An unbound reference means it could not be allocated, and this is treated as a memory
    // failure under the same silencing rule.
    if (contact && !contact->Ref().IsBound()) {
        CheckCallResult(Lua::CallResult{Lua::CallStatus::Memory, "not enough memory"});
        return;
    }
    CheckCallResult(
        CallWithBalancedGui(hook, GetOwner(), dt, contact ? contact->Ref() : Lua::LuaRef()));
}

void LuaScriptComponent::CallMouseHook(const Lua::ProtectedFunction& hook)
{
    // Tests only the hook itself, not loaded or runtimeError, so a component silenced by an
    // earlier failure still runs its mouse hooks.
    if (!hook.IsFunction())
        return;
    const Lua::CallResult result = CallWithBalancedGui(hook, GetOwner());
    if (!result.Valid())
        Lua::PrintScriptFailure(result);
}

void LuaScriptComponent::OnMouseEnter()
{
    CallMouseHook(hooks.OnMouseEnter);
}

void LuaScriptComponent::OnMouseOver()
{
    CallMouseHook(hooks.OnMouseOver);
}

void LuaScriptComponent::OnMouseExit()
{
    CallMouseHook(hooks.OnMouseExit);
}

void LuaScriptComponent::OnMouseDown()
{
    CallMouseHook(hooks.OnMouseDown);
}

void LuaScriptComponent::OnMouseDrag()
{
    CallMouseHook(hooks.OnMouseDrag);
}

void LuaScriptComponent::OnMouseUp()
{
    CallMouseHook(hooks.OnMouseUp);
}

// The other object is not passed on; the hook receives the owner, dt and the contact.
void LuaScriptComponent::onCollisionEnter2D(GameObject*, float dt, Collision::Manifold* manifold)
{
    CallContactHook(hooks.onCollisionEnter2D, dt, manifold);
}

void LuaScriptComponent::onCollisionStay2D(GameObject*, float dt, Collision::Manifold* manifold)
{
    CallContactHook(hooks.onCollisionStay2D, dt, manifold);
}

void LuaScriptComponent::onCollisionExit2D(GameObject*, float dt, Collision::Manifold* manifold)
{
    CallContactHook(hooks.onCollisionExit2D, dt, manifold);
}

void LuaScriptComponent::onTriggerEnter2D(GameObject*, float dt, Collision::Manifold* manifold)
{
    CallContactHook(hooks.onTriggerEnter2D, dt, manifold);
}

void LuaScriptComponent::onTriggerStay2D(GameObject*, float dt, Collision::Manifold* manifold)
{
    CallContactHook(hooks.onTriggerStay2D, dt, manifold);
}

void LuaScriptComponent::onTriggerExit2D(GameObject*, float dt, Collision::Manifold* manifold)
{
    CallContactHook(hooks.onTriggerExit2D, dt, manifold);
}

Lua::LuaRef LuaScriptComponent::GetScriptVariable(const std::string& name) const
{
    Lua::LuaRef value = mEnvironment.Lookup(name.c_str());
    if (value.IsNil()) {
        std::cout << "[Script][ERROR] GetScriptVariable(" << name << ") Variable Name Not Found !!"
                  << std::endl;
    }
    return value;
}

nlohmann::json LuaScriptComponent::ToJson() const
{
    return {{"Script", mScriptPath}, {"Name", Name}, {"Enabled", mEnabled}};
}

void LuaScriptComponent::FromJson(const nlohmann::json& data)
{
    // at throws when "Script" is missing, and get throws on a value of the wrong type. A missing
    // "Name" defaults to "Script Name" and a missing "Enabled" to true.
    mScriptPath = data.at("Script").get<std::string>();
    const auto name = data.find("Name");
    Name = name != data.end() ? name->get<std::string>() : "Script Name";
    const auto enabled = data.find("Enabled");
    mEnabled = enabled != data.end() ? enabled->get<bool>() : true;
}

void LuaScriptComponent::Serialize(nlohmann::json& behaviors) const
{
    // operator[] creates a null entry when "Script" is absent, and nlohmann's push_back turns that
    // null into an array before appending.
    behaviors["Script"].push_back(ToJson());
}

void LuaScriptComponent::Deserialize(const nlohmann::json& data)
{
    FromJson(data);
}

} // namespace Vessin
