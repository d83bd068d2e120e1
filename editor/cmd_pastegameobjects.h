#pragma once
#include "editor/icommand.h"
#include "editor/objecthandles.h"

#include <vector>

namespace Vessin {

// Clones the copied objects of the live scene as they are now; Undo removes the clones. A Redo
// clones again and binds the handles of the earlier clones to the new ones, so the commands that
// were made on the clones reach them.
class CMD_PasteGameObjects : public ICommand {
public:
    explicit CMD_PasteGameObjects(std::vector<ObjectHandles::Handle> sources);

    // Sources that are no longer alive are skipped.
    void Execute() override;
    void Undo() override;
    // The clones are all it changes.
    bool NameObjects(std::vector<ObjectHandles::Handle>&) const override { return true; }
    // The latest Execute made no clone.
    bool ClonedNothing() const;

    std::vector<ObjectHandles::Handle> mSources;
    // Per source, the handles of its clone's objects in the order the clone saves them; empty for
    // a source that made no clone.
    std::vector<std::vector<ObjectHandles::Handle>> mClones;
};

} // namespace Vessin
