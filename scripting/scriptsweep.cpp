#include "scripting/scriptsweep.h"

#include "objects/ibehavior.h"
#include "objects/objectholder.h"
#include "objects/structureversion.h"
#include "platform/quitwatchdog.h"
#include "scripting/bindings/imguibindings.h"
#include "scripting/lua/luastate.h"
#include "scripting/lua/protectedfunction.h"
#include "scripting/lua/quitguard.h"
#include "scripting/luascriptcomponent.h"

#include <string>
#include <utility>

namespace Vessin {

namespace {

// The name of the chunk of the Lua loop that calls the hooks, for tracebacks only: the quit guard
// knows the loop by the function itself.
constexpr const char* kLoopChunk = "sweep";

// Calls hooks[first..last] with dt, each under the engine's own xpcall. Stops after a hook that
// failed (returning its index and message) or after which attention[1] was set (returning its
// index).
constexpr const char* kLoopSource = R"(
local xpcall, attention, handler = ...
return function(hooks, first, last, dt)
    for i = first, last do
        local ok, message = xpcall(hooks[i], handler, dt)
        if not ok then return i, message end
        if attention[1] then return i end
    end
end)";

// The frames the loop adds below a hook: its own and xpcall's.
constexpr int kLoopFrames = 2;
// A traceback of more frames than kTopFrames + kBottomFrames + 1 shows the top ones, then "...",
// then the bottom ones.
constexpr int kTopFrames = 11;
constexpr int kBottomFrames = 10;

// The loop function and its attention table live in the registry under these addresses, so they
// go with the state.
char gLoopKey;
char gAttentionKey;

struct LoopState {
    // Sweeps whose Lua loop is running, nested ones included.
    int running = 0;
    // The handler ran: a failure it saw is a runtime error, any other one is not.
    bool handled = false;
};

LoopState gLoop;

// One frame as luaL_traceback prints it, except that an unnamed built-in function shows as "[C]"
// rather than by its internal number.
std::string FrameLine(lua_State* L, int level)
{
    lua_Debug frame;
    lua_getstack(L, level, &frame);
    lua_getinfo(L, "Snlf", &frame);
    const void* function = lua_topointer(L, -1);
    lua_pop(L, 1);
    const int top = lua_gettop(L);
    lua_pushfstring(L, "\n\t%s:", frame.short_src);
    if (frame.currentline > 0)
        lua_pushfstring(L, "%d:", frame.currentline);
    if (*frame.namewhat)
        lua_pushfstring(L, " in function '%s'", frame.name);
    else if (*frame.what == 'm')
        lua_pushliteral(L, " in main chunk");
    else if (*frame.what == 'C')
        lua_pushfstring(L, " at %p", function);
    else
        lua_pushfstring(L, " in function <%s:%d>", frame.short_src, frame.linedefined);
    lua_concat(L, lua_gettop(L) - top);
    std::string line = lua_tostring(L, -1);
    lua_pop(L, 1);
    return line;
}

// The lines of luaL_traceback over the whole stack, by level; the elided middle is missing.
std::vector<std::string> PrintedFrames(lua_State* L, int levels)
{
    luaL_traceback(L, L, nullptr, 1);
    const std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    std::vector<std::string> lines(static_cast<std::size_t>(levels));
    int level = 1;
    for (std::size_t at = text.find("\n\t"); at != std::string::npos && level < levels;) {
        const std::size_t next = text.find("\n\t", at + 2);
        std::string line = text.substr(at, next == std::string::npos ? next : next - at);
        if (line == "\n\t...")
            level = levels - kBottomFrames;
        else
            lines[static_cast<std::size_t>(level++)] = std::move(line);
        at = next;
    }
    return lines;
}

// The traceback of the default error handler as if the hook had been called straight from the
// host: without the loop's frames, and so eliding the middle where the host's would.
std::string HookTraceback(lua_State* L)
{
    lua_Debug frame;
    int levels = 0;
    while (lua_getstack(L, levels, &frame))
        ++levels;
    const std::vector<std::string> printed = PrintedFrames(L, levels);
    auto line = [&](int level) {
        const std::string& known = printed[static_cast<std::size_t>(level)];
        return known.empty() ? FrameLine(L, level) : known;
    };
    // Level 0 is the handler; the hook's frames are levels 1 to last.
    const int last = levels - kLoopFrames - 1;
    std::string text = "stack traceback:";
    const bool elided = last > kTopFrames + kBottomFrames + 1;
    for (int level = 1; level <= last; ++level) {
        if (elided && level == kTopFrames + 1) {
            text += "\n\t...";
            level = last - kBottomFrames + 1;
        }
        text += line(level);
    }
    return text;
}

// The default error handler's text, as the host's own protected call would give it.
int LoopErrorHandler(lua_State* L)
{
    const char* message = lua_type(L, 1) == LUA_TSTRING
                              ? lua_tostring(L, 1)
                              : "An unknown error has triggered the default error handler";
    const std::string text = std::string(message) + "\n" + HookTraceback(L);
    lua_pushlstring(L, text.data(), text.size());
    gLoop.handled = true;
    return 1;
}

void SetAttention(bool wanted)
{
    lua_State* L = Lua::LuaState::Global().Handle();
    Lua::PushKeyed(L, gAttentionKey);
    lua_pushboolean(L, wanted);
    lua_rawseti(L, -2, 1);
    lua_pop(L, 1);
}

// Pushes the state's loop function, made on first use; false (nothing pushed) when it cannot be.
bool PushLoop(lua_State* L)
{
    Lua::PushKeyed(L, gLoopKey);
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    const Lua::CallResult made = Lua::RunProtected(L, 0, 1, [](lua_State* S) {
        if (luaL_loadbuffer(S, kLoopSource, std::char_traits<char>::length(kLoopSource),
                            kLoopChunk))
            return Lua::kRaiseError;
        Lua::LuaState::Global().EngineLibrary().Get("xpcall").Push(S);
        // Its one slot exists from the start, so setting it never needs memory.
        lua_createtable(S, 1, 0);
        lua_pushboolean(S, 0);
        lua_rawseti(S, -2, 1);
        lua_pushvalue(S, -1);
        Lua::SetKeyed(S, gAttentionKey);
        lua_pushcfunction(S, LoopErrorHandler);
        lua_call(S, 3, 1);
        lua_pushvalue(S, -1);
        Lua::QuitGuard::Exempt(S);
        lua_pushvalue(S, -1);
        Lua::SetKeyed(S, gLoopKey);
        return 1;
    });
    return made.Valid();
}

// While a sweep's Lua loop may run, every change to the objects makes it hand back.
class RunningLoop {
public:
    RunningLoop() : mOuterListener(StructureVersion::SetListener(&ScriptSweep::Interrupt))
    {
        ++gLoop.running;
        SetAttention(false);
    }
    ~RunningLoop()
    {
        --gLoop.running;
        // An outer loop must look again at what this nested sweep may have changed.
        SetAttention(gLoop.running > 0);
        StructureVersion::SetListener(mOuterListener);
    }
    RunningLoop(const RunningLoop&) = delete;
    RunningLoop& operator=(const RunningLoop&) = delete;

private:
    StructureVersion::Listener mOuterListener;
};

Lua::CallStatus FailureStatus(const std::string& message)
{
    if (std::exchange(gLoop.handled, false))
        return Lua::CallStatus::Runtime;
    return message == "not enough memory" ? Lua::CallStatus::Memory : Lua::CallStatus::Handler;
}

const Lua::ProtectedFunction& HookOf(ScriptSweep::Kind kind, const LuaScriptComponent& script)
{
    switch (kind) {
    case ScriptSweep::Kind::Update:
        return script.hooks.Update;
    case ScriptSweep::Kind::LateUpdate:
        return script.hooks.LateUpdate;
    case ScriptSweep::Kind::PausedUpdate:
        break;
    }
    return script.hooks.PausedUpdate;
}

// What the sweep is, for the watchdog's line.
const char* Activity(ScriptSweep::Kind kind)
{
    switch (kind) {
    case ScriptSweep::Kind::Update:
        return "the scripts' Update hooks";
    case ScriptSweep::Kind::LateUpdate:
        return "the scripts' LateUpdate hooks";
    case ScriptSweep::Kind::PausedUpdate:
        break;
    }
    return "the scripts' PausedUpdate hooks";
}

// The AI state machine's step of an object whose first script bound it.
void UpdateAIState(GameObject& object, float dt)
{
    LuaScriptComponent* script = object.GetComponentScript();
    if (script && script->mState != kStateDestroyed && script->hooks.AI_STATE_Update.IsBound())
        script->CheckAICallResult(CallWithBalancedGui(script->hooks.AI_STATE_Update, &object, dt));
}

} // namespace

void ScriptSweep::Interrupt()
{
    if (gLoop.running > 0)
        SetAttention(true);
}

bool ScriptSweep::Swept(const GameObject& object) const
{
    return object.mActive && (mKind != Kind::Update || object.mComponentMask.test(SCRIPT));
}

bool ScriptSweep::UpdatesAI(const GameObject& object) const
{
    return mKind == Kind::Update && object.mComponentMask.test(AI_STATE);
}

void ScriptSweep::Call(GameObject& object, IBehavior* behavior, float dt) const
{
    // Once the quit guard ended a call, the step calls no further hook.
    if (Lua::QuitGuard::Ended())
        return;
    if (!behavior) {
        UpdateAIState(object, dt);
        return;
    }
    switch (mKind) {
    case Kind::Update:
        behavior->Update(dt);
        break;
    case Kind::LateUpdate:
        behavior->LateUpdate(dt);
        break;
    case Kind::PausedUpdate:
        behavior->PausedUpdate(dt);
        break;
    }
}

void ScriptSweep::Visit(GameObject& object, float dt) const
{
    if (!Swept(object))
        return;
    ForEachBehavior(object.mBehaviors, [&](IBehavior& behavior) { Call(object, &behavior, dt); });
    if (UpdatesAI(object))
        Call(object, nullptr, dt);
}

void ScriptSweep::Walk(ObjectHolder& objects, std::size_t first, float dt) const
{
    for (std::size_t id = first; id < mPoolSize; ++id)
        Visit(*objects.Get(static_cast<int32_t>(id)), dt);
}

void ScriptSweep::Finish(ObjectHolder& objects, std::size_t done, float dt) const
{
    // The rest of the object whose call made the change, from its list as it was when its turn
    // came, then the later objects as they are now.
    const Step& last = mSteps[done];
    GameObject& object = *objects.Get(last.object);
    if (last.behavior) {
        for (std::size_t step = done + 1;
             step < mSteps.size() && mSteps[step].object == last.object && mSteps[step].behavior;
             ++step)
            if (mSteps[step].behavior->mState != kStateDestroyed)
                Call(object, mSteps[step].behavior, dt);
        if (UpdatesAI(object))
            Call(object, nullptr, dt);
    }
    Walk(objects, static_cast<std::size_t>(last.object) + 1, dt);
}

bool ScriptSweep::Current(const ObjectHolder& objects) const
{
    return mObjects == &objects && mVersion == StructureVersion::Current() && mHooks.IsBound();
}

int32_t ScriptSweep::HookIndex(IBehavior& behavior, int32_t next) const
{
    const auto* script = dynamic_cast<const LuaScriptComponent*>(&behavior);
    if (!script)
        return kHost;
    // The flags the component itself tests first, so a skipped hook stays skipped.
    const bool calls =
        script->loaded && !script->runtimeError && HookOf(mKind, *script).IsFunction();
    return calls ? next : kSkipped;
}

void ScriptSweep::Gather(ObjectHolder& objects)
{
    mObjects = &objects;
    mVersion = StructureVersion::Current();
    mPoolSize = objects.Size();
    mSteps.clear();
    mStepOfHook.assign(1, 0);
    std::vector<const Lua::LuaRef*> functions;
    for (std::size_t id = 0; id < mPoolSize; ++id) {
        GameObject& object = *objects.Get(static_cast<int32_t>(id));
        if (!Swept(object))
            continue;
        const int32_t slot = static_cast<int32_t>(id);
        ForEachBehavior(object.mBehaviors, [&](IBehavior& behavior) {
            const auto next = static_cast<int32_t>(mStepOfHook.size());
            const int32_t hook = HookIndex(behavior, next);
            if (hook == next) {
                functions.push_back(
                    &HookOf(mKind, static_cast<LuaScriptComponent&>(behavior)).Function());
                mStepOfHook.push_back(mSteps.size());
            }
            mSteps.push_back({slot, &behavior, hook});
        });
        if (UpdatesAI(object))
            mSteps.push_back({slot, nullptr, kHost});
    }
    lua_State* L = Lua::LuaState::Global().Handle();
    mHooks.Reset();
    const Lua::CallResult listed = Lua::RunProtected(L, 0, 1, [&](lua_State* S) {
        lua_createtable(S, static_cast<int>(functions.size()), 0);
        for (std::size_t i = 0; i < functions.size(); ++i) {
            functions[i]->Push(S);
            lua_rawseti(S, -2, static_cast<int>(i + 1));
        }
        return 1;
    });
    if (listed.Valid())
        mHooks = Lua::LuaRef::Pop(L);

    // Each run of steps without a host call is one pass of the Lua loop.
    mRunEnd.assign(mStepOfHook.size(), 0);
    int32_t runEnd = 0;
    for (std::size_t step = mSteps.size(); step-- > 0;) {
        const int32_t hook = mSteps[step].hook;
        if (hook == kHost)
            runEnd = 0;
        else if (hook > 0) {
            if (runEnd == 0)
                runEnd = hook;
            mRunEnd[static_cast<std::size_t>(hook)] = runEnd;
        }
    }
}

int32_t ScriptSweep::RunHooks(int32_t first, int32_t last, float dt)
{
    lua_State* L = Lua::LuaState::Global().Handle();
    const int top = lua_gettop(L);
    PushLoop(L);
    mHooks.Push(L);
    lua_pushinteger(L, first);
    lua_pushinteger(L, last);
    lua_pushnumber(L, dt);
    int32_t stopped = 0;
    gLoop.handled = false;
    Lua::CallResult failure;
    const Lua::QuitGuard::Entry entry;
    if (const int status = lua_pcall(L, 4, 2, 0); status != 0) {
        // Only the loop's own failure (no memory left to call the next hook) gets here; where it
        // stopped is lost.
        failure = Lua::CallResult{static_cast<Lua::CallStatus>(status), Lua::StackMessage(L)};
        Lua::PrintScriptFailure(failure);
        stopped = last;
    } else if (lua_isnumber(L, -2)) {
        stopped = static_cast<int32_t>(lua_tointeger(L, -2));
        if (lua_type(L, -1) == LUA_TSTRING) {
            const std::string message = Lua::StackMessage(L);
            failure = Lua::CallResult{FailureStatus(message), message};
            auto& script = static_cast<LuaScriptComponent&>(*mSteps[mStepOfHook[stopped]].behavior);
            script.CheckCallResult(failure);
        }
    }
    lua_settop(L, top);
    if (failure.status == Lua::CallStatus::Memory)
        Lua::RecoverMemory(L);
    return stopped;
}

void ScriptSweep::Run(ObjectHolder& objects, float dt)
{
    QuitWatchdog::SetActivity(Activity(mKind));
    lua_State* L = Lua::LuaState::Global().Handle();
    const bool looping = PushLoop(L);
    if (looping) {
        lua_pop(L, 1);
        if (!Current(objects))
            Gather(objects);
    }
    if (!looping || !Current(objects)) {
        // Without the memory for the loop or its list, each hook is called from here.
        mObjects = nullptr;
        mPoolSize = objects.Size();
        Walk(objects, 0, dt);
        return;
    }

    const RunningLoop running;
    std::size_t guiFloor = BeginScriptGuiCall();
    std::size_t step = 0;
    while (step < mSteps.size() && !Lua::QuitGuard::Ended()) {
        const Step next = mSteps[step];
        if (next.hook == kSkipped) {
            ++step;
            continue;
        }
        std::size_t done = step;
        if (next.hook == kHost) {
            Call(*objects.Get(next.object), next.behavior, dt);
        } else {
            const int32_t last = mRunEnd[static_cast<std::size_t>(next.hook)];
            const int32_t stopped = RunHooks(next.hook, last, dt);
            done = mStepOfHook[static_cast<std::size_t>(stopped ? stopped : last)];
        }
        // What the hook left open is closed before the next one runs, as a call of its own.
        EndScriptGuiCall(guiFloor);
        guiFloor = BeginScriptGuiCall();
        if (mVersion != StructureVersion::Current()) {
            Finish(objects, done, dt);
            break;
        }
        SetAttention(false);
        step = done + 1;
    }
    EndScriptGuiCall(guiFloor);
}

} // namespace Vessin
