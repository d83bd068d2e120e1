/*
 * Plays a sequence of an animation data set held by the engine's animation system. ChangeAnimState
 * resolves the sequence by data set and sequence name and keeps a pointer to it, and Advance steps
 * a float frame number that FrameIndex clamps into the sequence. Deserialize reads the current
 * form directly. The older form, recognised by "mAtlasName", derives the data set name from the
 * atlas, merges its sequences into the store and picks its state. Without an engine the store is
 * null, so the merge is skipped and every state change is reported as a missing data set.
 */
#include "graphics/spriteanimationcomponent.h"

#include "engine/engine.h"
#include "graphics/animationsystem.h"
#include "objects/scene.h"

#include <iostream>
#include <utility>

namespace Vessin {

namespace {

AnimationSystem* Store()
{
    return gEngine ? gEngine->mAnimationSystem : nullptr;
}

// "Walk01" names the sequence Walk: bytes below 'A' are cut from the end.
std::string StripStateSuffix(std::string state)
{
    // Digits and other bytes below 'A' are cut, but letters and '_' stay: "Walk_01" becomes
    // "Walk_".
    while (!state.empty() && static_cast<signed char>(state.back()) < 'A')
        state.pop_back();
    return state;
}

} // namespace

IComponent* SpriteAnimationComponent::Clone() const
{
    // Without an owning scene there is nothing to copy into, and null is returned.
    return mOwnerScene ? mOwnerScene->CopyComponent(*this) : nullptr;
}

void SpriteAnimationComponent::Serialize(nlohmann::json& components) const
{
    nlohmann::json& data = components["SpriteAnimation"];
    data = {{"Anim Name", mAnimName}, {"Start Seq", mStartSeqName}, {"Texture Name", mTextureName}};
    // The base class writes its own fields into the same object, after the three names.
    IComponent::Serialize(data);
}

void SpriteAnimationComponent::Deserialize(const nlohmann::json& data)
{
    // The older form is read entirely by its own path; none of the current keys are looked at in
    // that case.
    if (data.contains("mAtlasName")) {
        DeserializeOlderForm(data);
        return;
    }
    if (data.contains("Texture Name"))
        mTextureName = data.at("Texture Name").get<std::string>();
    if (data.contains("Anim Name"))
        mAnimName = data.at("Anim Name").get<std::string>();
    if (data.contains("Start Seq")) {
        mStartSeqName = data.at("Start Seq").get<std::string>();
        // ChangeAnimState looks up mAnimName, so this key must be read after "Anim Name".
        ChangeAnimState(mStartSeqName);
    }
}

// The older form names an atlas; its data set is the atlas's name with ".anim".
void SpriteAnimationComponent::DeserializeOlderForm(const nlohmann::json& data)
{
    mAtlasName = data.at("mAtlasName").get<std::string>();
    if (mAtlasName.empty())
        return;
    // "hero.atlas" gives "hero.anim"; a name without ".atlas" is kept whole, so "hero" also gives
    // "hero.anim".
    mAnimName = mAtlasName.substr(0, mAtlasName.find(".atlas")) + ".anim";
    if (AnimationSystem* store = Store())
        MergeOlderSequences(*store, data);
    if (data.contains("mCurrState")) {
        mCurrState = StripStateSuffix(data.at("mCurrState").get<std::string>());
        mStartSeqName = mCurrState;
        // The state is both the start sequence to save and the one that plays now.
        ChangeAnimState(mCurrState);
    }
}

// A known data set takes only the frame rates of the sequences it has; an unknown one is made from
// the sequences read. Either way they reach the data set's file at shutdown.
void SpriteAnimationComponent::MergeOlderSequences(AnimationSystem& store,
                                                   const nlohmann::json& data) const
{
    const auto found = data.find("mSequences");
    if (AnimationData* existing = store.FindAnimationData(mAnimName)) {
        // Sequences the known data set lacks are dropped; only fps is copied onto matching names.
        if (found != data.end())
            for (const auto& [name, sequence] : ReadSequenceMap(*found))
                if (AnimationSequence* known = existing->FindSequence(name))
                    known->fps = sequence.fps;
        return;
    }
    AnimationData created;
    created.mName = mAnimName;
    created.mAtlas = mAnimName;
    if (found != data.end())
        created.mSequences = ReadSequenceMap(*found);
    // Written into the animation folder under its name.
    created.mFile = store.mAnimationFolder;
    store.AddAnimationData(std::move(created));
}

void SpriteAnimationComponent::ChangeAnimState(const std::string& name)
{
    // Because of the name check, a repeated call keeps the current frame instead of restarting.
    if (name.empty() || name == mCurrSeqName)
        return;
    AnimationSystem* store = Store();
    AnimationData* data = store ? store->FindAnimationData(mAnimName) : nullptr;
    if (!data) {
        std::cout << "[Animation][ERROR] Animation Data does not exist." << std::endl;
        return;
    }
    AnimationSequence* sequence = data->FindSequence(name);
    if (!sequence) {
        std::cout << "[Animation][ERROR] Animation State does not exist:" << name << std::endl;
        return;
    }
    mCurrentSequence = sequence;
    mCurrSeqName = name;
    mFPS = sequence->fps;
    mFrameNumber = 0.0f;
    mFrameTimer = 0.0f;
}

void SpriteAnimationComponent::PlayAnimation()
{
    if (mCurrentSequence)
        mFPS = mCurrentSequence->fps;
    // fps is restored before the reset, so after mFPS was changed elsewhere, playback resumes at
    // the sequence's own rate.
    StopAnimation();
}

void SpriteAnimationComponent::StopAnimation()
{
    mFrameNumber = 0.0f;
    mFrameTimer = 0.0f;
}

bool SpriteAnimationComponent::IsAnimDone() const
{
    if (!mCurrentSequence)
        return true;
    if (mIsReverse)
        return mFrameNumber == 0.0f;
    // Advance only stores whole numbers, so the exact comparison matches the end frames it sets.
    return mFrameNumber == static_cast<float>(mCurrentSequence->frames.size()) - 1.0f;
}

bool SpriteAnimationComponent::operator==(const SpriteAnimationComponent& other) const
{
    return this == &other || (mTextureName == other.mTextureName &&
                              mCurrState == other.mCurrState && mAtlasName == other.mAtlasName);
}

size_t SpriteAnimationComponent::FrameIndex() const
{
    const size_t count = mCurrentSequence ? mCurrentSequence->frames.size() : 0;
    // Written so that a NaN lands on the first frame.
    if (count == 0 || !(mFrameNumber >= 1.0f))
        return 0;
    if (mFrameNumber >= static_cast<float>(count))
        return count - 1;
    return static_cast<size_t>(mFrameNumber);
}

void SpriteAnimationComponent::Advance(float dt)
{
    // At a rate of 0 the frame time would be infinite; returning early also keeps the timer from
    // growing without end.
    if (!mCurrentSequence || mCurrentSequence->frames.empty() || mFPS == 0.0f)
        return;
    mFrameTimer += dt;
    const float frameTime = 1.0f / mFPS;
    if (mFrameTimer < frameTime)
        return;
    const float count = static_cast<float>(mCurrentSequence->frames.size());
    if (mIsReverse) {
        mFrameNumber -= 1.0f;
        if (mFrameNumber < 0.0f)
            mFrameNumber = mIsLooping ? count - 1.0f : 0.0f;
    } else {
        mFrameNumber += 1.0f;
        if (mFrameNumber >= count)
            mFrameNumber = mIsLooping ? 0.0f : count - 1.0f;
    }
    // The surplus carries over: at 10 fps, a dt of 0.25 moves one frame and leaves 0.15, so the
    // next call moves again even with a dt of 0.
    mFrameTimer -= frameTime;
}

} // namespace Vessin
