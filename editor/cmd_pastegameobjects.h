#pragma once
#include "editor/icommand.h"

#include <cstdint>
#include <vector>

namespace Vessin {

// Clones the copied objects of the live scene as they are now; Undo removes the clones.
class CMD_PasteGameObjects : public ICommand {
public:
    explicit CMD_PasteGameObjects(std::vector<int> sourceIds);

    // Sources that are no longer alive are skipped.
    void Execute() override;
    void Undo() override;

    std::vector<int> mSourceIds;
    // The top-level clones of the latest Execute, with their slots' generations.
    std::vector<int> mCreatedIds;
    std::vector<uint32_t> mCreatedGenerations;
};

} // namespace Vessin
