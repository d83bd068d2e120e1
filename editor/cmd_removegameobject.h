#pragma once
#include "editor/icommand.h"
#include "editor/objecthandles.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <vector>

namespace Vessin {

// Deletes an object of the live scene with its subtree. Execute keeps the object's JSON with its
// children and where it stood; Undo builds the subtree again from it, at the same place among its
// parent's children or the saved roots, and binds the handles of the deleted objects to the
// rebuilt ones, so every command that named them reaches them again, a Redo of this one included.
class CMD_RemoveGameObject : public ICommand {
public:
    // The object of that id in the live scene, named by its handle from now on.
    explicit CMD_RemoveGameObject(int objectId);

    void Execute() override;
    void Undo() override;
    // The objects it removes and builds again are all it changes.
    bool NameObjects(std::vector<ObjectHandles::Handle>&) const override { return true; }

    ObjectHandles::Handle mObject = ObjectHandles::kNone;
    // The object as the latest Execute removed it; null before and after an Undo.
    nlohmann::json mSnapshot;
    // The handles of the removed objects, in the order the snapshot holds them.
    std::vector<ObjectHandles::Handle> mSubtree;
    // Where it stood: its parent and its place among the parent's children, or, for a root, the
    // saved root after it.
    ObjectHandles::Handle mParent = ObjectHandles::kNone;
    std::size_t mChildPlace = 0;
    ObjectHandles::Handle mNextRoot = ObjectHandles::kNone;
};

} // namespace Vessin
