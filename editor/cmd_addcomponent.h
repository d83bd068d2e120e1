#pragma once
#include "editor/icommand.h"
#include "editor/objectslot.h"
#include "engine/assertreport.h"
#include "objects/gameobject.h"

#include <cstdint>

namespace Vessin {

// Adds a new default T to an object of the live scene. Undo takes off the very component this
// command added (an object can hold several scripts); Redo adds a fresh one.
template <class T> class CMD_AddComponent : public ICommand {
public:
    explicit CMD_AddComponent(GameObject* target)
        : mTarget(target), mTargetGeneration(SlotGeneration(target))
    {
    }

    void Execute() override
    {
        if (!mTarget) {
            AssertReport(AssertSites::kAddComponentExecuteNoTarget,
                         "CMD_AddComponent->execute: Object is nullptr");
            return;
        }
        if (IsSameObject(mTarget, mTargetGeneration))
            mAdded = mTarget->AddComponent<T>();
    }

    void Undo() override
    {
        if (!mTarget) {
            AssertReport(AssertSites::kAddComponentUndoNoTarget,
                         "CMD_AddComponent->undo: Object is nullptr");
            return;
        }
        if (IsSameObject(mTarget, mTargetGeneration))
            DetachComponent(*mTarget, mAdded);
        mAdded = nullptr;
    }

    GameObject* mTarget;
    uint32_t mTargetGeneration;
    // What the latest Execute added; null when it added nothing.
    T* mAdded = nullptr;
};

} // namespace Vessin
