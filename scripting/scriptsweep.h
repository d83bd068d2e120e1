#pragma once
#include "scripting/lua/luaref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vessin {

class GameObject;
class IBehavior;
class ObjectHolder;

// One of the per-step sweeps over a scene's objects: Update (objects with a script, then each
// one's AI update), LateUpdate or PausedUpdate, on the behaviours of every active object in slot
// order. Entering Lua once per hook costs more than the hook itself, so the script hooks run from
// a loop in Lua, each under its own protected call with the usual error handler text; a failure is
// reported by its component as if the component had called the hook itself. What to call is
// gathered from the objects and kept while StructureVersion stays the same. When anything changes
// while the loop runs, the rest of the sweep is done object by object as it always was, so it sees
// the change; GUI items a hook leaves open are closed right after that hook.
class ScriptSweep {
public:
    enum class Kind { Update, LateUpdate, PausedUpdate };

    explicit ScriptSweep(Kind kind) : mKind(kind) {}

    // Sweeps the objects that are in the pool when it begins.
    void Run(ObjectHolder& objects, float dt);
    // Makes a running Lua loop hand back to its sweep after the current hook; for anything the
    // sweep must look at before the next hook runs.
    static void Interrupt();

private:
    // One behaviour of a swept object, or (behavior null) the object's AI update.
    struct Step {
        int32_t object;
        IBehavior* behavior;
        // > 0: a script hook at this index of the Lua list; kSkipped: a call that would do nothing;
        // kHost: called from here.
        int32_t hook;
    };
    static constexpr int32_t kSkipped = 0;
    static constexpr int32_t kHost = -1;

    bool Swept(const GameObject& object) const;
    // Whether the sweep ends the object with its AI state machine's step.
    bool UpdatesAI(const GameObject& object) const;
    // The hook of this sweep on one behaviour, and the sweep on one object, object by object.
    void Call(GameObject& object, IBehavior* behavior, float dt) const;
    void Visit(GameObject& object, float dt) const;
    // Objects from slot first on, object by object.
    void Walk(ObjectHolder& objects, std::size_t first, float dt) const;
    // The sweep after step done, object by object.
    void Finish(ObjectHolder& objects, std::size_t done, float dt) const;

    bool Current(const ObjectHolder& objects) const;
    void Gather(ObjectHolder& objects);
    // The index of the Lua hook that a script behaviour would call now, or kSkipped.
    int32_t HookIndex(IBehavior& behavior, int32_t next) const;
    // Calls the Lua hooks first to last; the index of a hook that stopped the loop, or 0.
    int32_t RunHooks(int32_t first, int32_t last, float dt);

    Kind mKind;
    const ObjectHolder* mObjects = nullptr;
    uint64_t mVersion = 0;
    std::size_t mPoolSize = 0;
    std::vector<Step> mSteps;
    // The step of each Lua hook, and the last hook of the run of Lua steps each hook begins.
    std::vector<std::size_t> mStepOfHook;
    std::vector<int32_t> mRunEnd;
    Lua::LuaRef mHooks;
};

} // namespace Vessin
