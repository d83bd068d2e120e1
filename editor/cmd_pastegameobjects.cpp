/*
 * Pastes the copied objects into the live scene by cloning each active source, appending " Clone"
 * to the clone's name and keeping handles to every object the clone saves. The first Execute makes
 * those handles, and each later Execute rebinds them to the new clones, so that commands recorded
 * on a clone still reach it after Undo and Redo. Undo removes each clone through its first handle
 * and reports whether some or all of them had already gone.
 */
#include "editor/cmd_pastegameobjects.h"

#include "editor/editorcommandsystem.h"
#include "engine/engine.h"
#include "objects/factory.h"
#include "objects/poolfullerror.h"

#include <algorithm>

namespace Vessin {

// mClones is sized to match mSources, so a clone and its source always share an index.
CMD_PasteGameObjects::CMD_PasteGameObjects(std::vector<ObjectHandles::Handle> sources)
    : mSources(std::move(sources)), mClones(mSources.size())
{
}

void CMD_PasteGameObjects::Execute()
{
    Scene& scene = gEngine->mFactory->GetLiveScene();
    ObjectHandles& handles = EditorCommands().mHandles;
    for (std::size_t i = 0; i < mSources.size(); ++i) {
        const GameObject* source = handles.Find(mSources[i]);
        GameObject* clone = nullptr;
        try {
            // A source that has gone or is inactive makes no clone and takes the same path as a
            // failed clone.
            clone = source && source->mActive ? source->Clone(scene) : nullptr;
        } catch (const PoolFullError& error) {
            // source cannot be null here, because Clone is only called on a found source.
            ReportNotMade("Paste of \"" + source->mName + "\"", error);
        }
        // Without a clone, the earlier clone's handles are bound to nothing and the slot is
        // emptied, so Undo skips it and ClonedNothing counts it as empty.
        if (!clone) {
            // A clone that cannot come back leaves the commands made on it nothing to act on.
            handles.RebindSubtree(mClones[i], {});
            mClones[i].clear();
            continue;
        }
        clone->mName += " Clone";
        const std::vector<int32_t> ids = clone->SavedSubtreeIds();
        // An empty slot means this source had no handles yet, so new ones are made; otherwise this
        // is a Redo and the old handles follow the new objects.
        if (mClones[i].empty())
            mClones[i] = handles.Of(ids);
        else
            handles.RebindSubtree(mClones[i], ids);
    }
}

bool CMD_PasteGameObjects::ClonedNothing() const
{
    return std::all_of(
        mClones.begin(), mClones.end(),
        [](const std::vector<ObjectHandles::Handle>& clone) { return clone.empty(); });
}

void CMD_PasteGameObjects::Undo()
{
    Scene& scene = gEngine->mFactory->GetLiveScene();
    const ObjectHandles& handles = EditorCommands().mHandles;
    bool removed = false;
    bool missed = false;
    for (const std::vector<ObjectHandles::Handle>& clone : mClones) {
        if (clone.empty())
            continue;
        // Undo takes the first handle as the clone's root and removes only that object from the
        // scene.
        const GameObject* root = handles.Find(clone.front());
        if (root)
            scene.RemoveGameObject(root->mID);
        removed = removed || root;
        missed = missed || !root;
    }
    // If some clones were found and others missing, one report is made; if every clone was
    // missing, the command counts as missed.
    if (missed && removed)
        ReportMissingTarget();
    else if (missed)
        Missed();
}

} // namespace Vessin
