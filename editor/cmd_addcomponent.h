#pragma once
#include "editor/componentref.h"
#include "editor/editorcommandsystem.h"
#include "editor/icommand.h"
#include "editor/objecthandles.h"
#include "engine/assertreport.h"
#include "objects/gameobject.h"

namespace Vessin {

// Adds a new default T to an object of the live scene. Undo takes off the very component this
// command added (an object can hold several scripts); Redo adds a fresh one. The object is named
// by its handle, so the command still reaches it once a delete of it was undone.
template <class T> class CMD_AddComponent : public ICommand {
public:
    explicit CMD_AddComponent(GameObject* target) : mTarget(EditorCommands().mHandles.Of(target)) {}

    void Execute() override
    {
        if (mTarget == ObjectHandles::kNone) {
            AssertReport(AssertSites::kAddComponentExecuteNoTarget,
                         "CMD_AddComponent->execute: Object is nullptr");
            return;
        }
        ObjectHandles& handles = EditorCommands().mHandles;
        GameObject* object = handles.Find(mTarget);
        if (!object) {
            Missed();
            return;
        }
        mAdded = ComponentRef::Of(handles, object->AddComponent<T>());
    }

    void Undo() override
    {
        if (mTarget == ObjectHandles::kNone) {
            AssertReport(AssertSites::kAddComponentUndoNoTarget,
                         "CMD_AddComponent->undo: Object is nullptr");
            return;
        }
        ObjectHandles& handles = EditorCommands().mHandles;
        GameObject* object = handles.Find(mTarget);
        IComponent* added = object ? mAdded.Find(handles) : nullptr;
        mAdded = ComponentRef();
        if (!added) {
            Missed();
            return;
        }
        DetachComponent(*object, added);
    }

    bool NameObjects(std::vector<ObjectHandles::Handle>& objects) const override
    {
        objects.push_back(mTarget);
        return true;
    }

    // The object; kNone when the command was made without one.
    ObjectHandles::Handle mTarget;
    // What the latest Execute added.
    ComponentRef mAdded;
};

} // namespace Vessin
