#pragma once
#include "objects/icomponent.h"

#include <string>

namespace Vessin {

class AnimationSystem;
struct AnimationSequence;

// Plays one sequence of an animation data set on its object's sprite. Files of an older form name
// an atlas ("mAtlasName") instead of a data set; they are read, and saved in the current form.
class SpriteAnimationComponent : public IComponent {
public:
    static constexpr COMPONENT_TYPES kType = NEW_SPRITE_ANIMATION;

    IComponent* Clone() const override;
    COMPONENT_TYPES GetType() const override { return kType; }
    // The data set and starting sequence choices, the shared frame rate and the playback state;
    // true when a choice or the rate changed.
    bool DrawInspector() override;
    void Serialize(nlohmann::json& components) const override;
    // Does not read "Enabled". JSON errors propagate.
    void Deserialize(const nlohmann::json& data) override;

    // Plays the sequence of that name of the data set from its first frame at the sequence's rate;
    // the name already playing and the empty name change nothing. An unknown data set or sequence
    // is reported and changes nothing.
    void ChangeAnimState(const std::string& name);
    // From the first frame, at the current sequence's rate.
    void PlayAnimation();
    // Back to the first frame; the rate stays, so playback goes on.
    void StopAnimation();
    // True without a sequence, or on the last frame of the playing direction.
    bool IsAnimDone() const;
    // The same component, or the same texture name and older-form names.
    bool operator==(const SpriteAnimationComponent& other) const;

    // The frame number as an index into the current sequence, kept inside it: a script may set
    // any number. The sequence must have frames.
    size_t FrameIndex() const;
    // Adds dt to the frame timer and moves at most one frame once a frame's time has passed,
    // wrapping or stopping at the ends. Nothing at a rate of 0 or without frames.
    void Advance(float dt);

    std::string mTextureName;
    std::string mAnimName;
    std::string mStartSeqName;
    std::string mCurrSeqName;
    bool mIsLooping = true;
    bool mIsReverse = false;
    bool mIsAnimated = false;
    // Its truncation toward zero is the frame index.
    float mFrameNumber = 0.0f;
    float mFrameTimer = 0.0f;
    float mFPS = 0.0f;
    // Into the store's data set; not owned. The store keeps its data sets until shutdown.
    AnimationSequence* mCurrentSequence = nullptr;
    // Kept from the older form.
    std::string mCurrState;
    std::string mAtlasName;

private:
    void DeserializeOlderForm(const nlohmann::json& data);
    void MergeOlderSequences(AnimationSystem& store, const nlohmann::json& data) const;
};

} // namespace Vessin
