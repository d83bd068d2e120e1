#pragma once
#include "editor/icommand.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace Vessin {

// Deletes an object of the live scene with its subtree. Execute keeps the object's JSON with its
// children; Undo builds a new object from it, linked to its parent again, and the new object's id
// is what a Redo deletes. Pool slots of the removed object are never taken back: they may have
// been handed on meanwhile.
class CMD_RemoveGameObject : public ICommand {
public:
    explicit CMD_RemoveGameObject(int objectId);

    void Execute() override;
    void Undo() override;

    int mObjectId;
    uint32_t mObjectGeneration = 0;
    // The object as the latest Execute removed it; null before.
    nlohmann::json mSnapshot;
    int32_t mParentId = -1;
    uint32_t mParentGeneration = 0;
};

} // namespace Vessin
