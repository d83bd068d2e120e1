#pragma once
#include "editor/editorcommandsystem.h"
#include "editor/icommand.h"
#include "editor/objecthandles.h"
#include "objects/gameobject.h"
#include "objects/ibehavior.h"
#include "objects/poolfullerror.h"
#include "objects/poolneeds.h"
#include "objects/scene.h"

#include <type_traits>
#include <vector>

namespace Vessin {

// Takes every T off an object of the live scene, keeping copies of them as they were; Undo puts
// copies of those copies back, alive, at the end of the object's list, so every removed script
// comes back and not only the first, or is refused when the pool has no room for them all. The
// object is named by its handle.
template <class T, class = void> class CMD_RemoveComponent : public ICommand {
public:
    explicit CMD_RemoveComponent(GameObject* target) : mTarget(EditorCommands().mHandles.Of(target))
    {
    }

    void Execute() override
    {
        mComponentCopies.clear();
        GameObject* object = EditorCommands().mHandles.Find(mTarget);
        if (!object) {
            Missed();
            return;
        }
        if constexpr (std::is_base_of_v<IBehavior, T>)
            Keep(object->mBehaviors);
        else
            Keep(object->mComponents);
        if (!mComponentCopies.empty())
            object->RemoveComponent<T>();
    }

    void Undo() override
    {
        GameObject* object = EditorCommands().mHandles.Find(mTarget);
        if (!object) {
            Missed();
            return;
        }
        PoolNeeds needs;
        needs.components[T::kType] = mComponentCopies.size();
        try {
            // All of them or none: a full pool is not asked, so that this is the only report.
            if (object->mScene)
                object->mScene->RequireRoom(needs);
        } catch (const PoolFullError& error) {
            ReportNotMade(std::string("Undo of Remove Component \"") +
                              ComponentKind<T::kType>::kKey + "\" on \"" + object->mName + "\"",
                          error);
            Refused();
            return;
        }
        for (const T& copy : mComponentCopies)
            if (IComponent* restored = copy.Clone())
                object->AttachComponent(restored);
    }

    bool NameObjects(std::vector<ObjectHandles::Handle>& objects) const override
    {
        objects.push_back(mTarget);
        return true;
    }

    ObjectHandles::Handle mTarget;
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
