#pragma once
#include "editor/icommand.h"
#include "editor/objectslot.h"
#include "objects/gameobject.h"
#include "objects/ibehavior.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Vessin {

// Takes every T off an object of the live scene, keeping copies of them as they were; Undo puts
// copies of those copies back, alive, at the end of the object's list, so every removed script
// comes back and not only the first.
template <class T, class = void> class CMD_RemoveComponent : public ICommand {
public:
    explicit CMD_RemoveComponent(GameObject* target)
        : mTarget(target), mTargetGeneration(SlotGeneration(target))
    {
    }

    void Execute() override
    {
        mComponentCopies.clear();
        if (!IsSameObject(mTarget, mTargetGeneration))
            return;
        if constexpr (std::is_base_of_v<IBehavior, T>)
            Keep(mTarget->mBehaviors);
        else
            Keep(mTarget->mComponents);
        if (!mComponentCopies.empty())
            mTarget->RemoveComponent<T>();
    }

    void Undo() override
    {
        if (!IsSameObject(mTarget, mTargetGeneration))
            return;
        for (const T& copy : mComponentCopies)
            if (IComponent* restored = copy.Clone())
                mTarget->AttachComponent(restored);
    }

    GameObject* mTarget;
    uint32_t mTargetGeneration;
    // The removed components as they were, in list order; refreshed by every Execute.
    std::vector<T> mComponentCopies;

private:
    template <class List> void Keep(const List& list)
    {
        for (IComponent* component : list)
            if (component->GetType() == T::kType)
                mComponentCopies.push_back(*static_cast<const T*>(component));
    }
};

} // namespace Vessin
