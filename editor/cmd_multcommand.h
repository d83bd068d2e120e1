#pragma once
#include "editor/icommand.h"

#include <vector>

namespace Vessin {

// Several commands made by one user action, undone and redone as one step.
class CMD_MultCommand : public ICommand {
public:
    ~CMD_MultCommand() override;
    // First to last; each as a history runs it, so one that found nothing is passed over alone.
    void Execute() override;
    // Last to first, likewise.
    void Undo() override;
    virtual bool IsEmpty() const { return mCommands.empty(); }
    bool NameObjects(std::vector<ObjectHandles::Handle>& objects) const override;

    // Owned, in recording order.
    std::vector<ICommand*> mCommands;
};

} // namespace Vessin
