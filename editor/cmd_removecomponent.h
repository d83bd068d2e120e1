#pragma once
#include "editor/editorcommandsystem.h"
#include "editor/icommand.h"
#include "editor/objecthandles.h"
#include "objects/gameobject.h"
#include "objects/ibehavior.h"
#include "objects/transformcomponent.h"

#include <type_traits>
#include <vector>

namespace Vessin {

// Takes every T off an object of the live scene, keeping copies of them as they were; Undo puts
// copies of those copies back, alive, at the end of the object's list, so every removed script
// comes back and not only the first. The object is named by its handle.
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
            ReportMissingTarget();
            return;
        }
        if constexpr (std::is_base_of_v<IBehavior, T>)
            Keep(object->mBehaviors);
        else
            Keep(object->mComponents);
        if (!mComponentCopies.empty())
            object->RemoveComponent<T>();
        Relink(*object);
    }

    void Undo() override
    {
        GameObject* object = EditorCommands().mHandles.Find(mTarget);
        if (!object) {
            ReportMissingTarget();
            return;
        }
        for (const T& copy : mComponentCopies)
            if (IComponent* restored = copy.Clone())
                object->AttachComponent(restored);
        Relink(*object);
    }

    ObjectHandles::Handle mTarget;
    // The removed components as they were, in list order; refreshed by every Execute.
    std::vector<T> mComponentCopies;

private:
    // The children's transforms must not keep pointing at a removed transform, and a restored one
    // hangs under the parent's again.
    static void Relink(GameObject& object)
    {
        if constexpr (std::is_same_v<T, TransformComponent>)
            object.RelinkTransforms();
    }

    template <class List> void Keep(const List& list)
    {
        for (IComponent* component : list)
            if (component->GetType() == T::kType)
                mComponentCopies.push_back(*static_cast<const T*>(component));
    }
};

} // namespace Vessin
