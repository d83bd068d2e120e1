#include "editor/cmd_pastegameobjects.h"

#include "editor/objectslot.h"
#include "engine/engine.h"
#include "objects/factory.h"

namespace Vessin {

CMD_PasteGameObjects::CMD_PasteGameObjects(std::vector<int> sourceIds)
    : mSourceIds(std::move(sourceIds))
{
}

void CMD_PasteGameObjects::Execute()
{
    Scene& scene = gEngine->mFactory->GetLiveScene();
    ObjectHolder& objects = scene.GetObjectHolder();
    mCreatedIds.clear();
    mCreatedGenerations.clear();
    for (int id : mSourceIds) {
        const GameObject* source = objects.Get(id);
        if (!source || source->mState == kStateDestroyed || !source->mActive)
            continue;
        GameObject* clone = source->Clone(scene);
        if (!clone)
            continue;
        clone->mName += " Clone";
        mCreatedIds.push_back(clone->mID);
        mCreatedGenerations.push_back(objects.GetGeneration(clone->mID));
    }
}

void CMD_PasteGameObjects::Undo()
{
    Scene& scene = gEngine->mFactory->GetLiveScene();
    for (std::size_t i = 0; i < mCreatedIds.size(); ++i)
        if (LiveObject(scene, mCreatedIds[i], mCreatedGenerations[i]))
            scene.RemoveGameObject(mCreatedIds[i]);
}

} // namespace Vessin
