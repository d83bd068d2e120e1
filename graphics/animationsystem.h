#pragma once
#include "engine/isystem.h"
#include "graphics/animationdata.h"

#include <map>
#include <string>

namespace Vessin {

class DirectoryNode;
class GameObject;
class SpriteComponent;

// Sprite animation playback, and the store of every animation data set: read from the ".anim"
// files under resource/animation/ at start-up and written back to them at shutdown.
class AnimationSystem : public ISystem {
public:
    // Loads the store.
    void Init() override;
    // Steps every active object of the live scene while the simulation gate is open, or once
    // whatever the gate while the stepped-once flag is clear.
    void Update(float dt) override;
    // Writes every data set back, in name order.
    void Shutdown() override;

    // Every ".anim" file below "animation", in scan order; a later "Data Name" replaces an earlier.
    void LoadAnimations();
    // The data set of that name, or null.
    AnimationData* FindAnimationData(const std::string& name);
    // Enters the data set under its name, replacing one of the same name.
    AnimationData& AddAnimationData(AnimationData data);
    // Points the sprite's texture coordinates at the current frame, then advances the object's
    // animation by dt.
    void StepObject(GameObject& object, float dt);

    // The resource folder "animation"; null when there is none. Not owned.
    DirectoryNode* mAnimationFolder = nullptr;
    std::map<std::string, AnimationData> mAnimations;
    // While clear, the next update steps every active object whatever the simulation gate.
    bool steppedOnce = false;

private:
    // False when the simulation is held and the first step has been taken.
    bool ShouldStep() const;
};

} // namespace Vessin
