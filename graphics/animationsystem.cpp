/*
 * Keeps the animation data sets keyed by their Data Name and plays sprite animations. Init loads
 * every ".anim" file through AnimationData::Load into the map. Update walks the live scene's
 * object slots, and for each active object with a current sequence, a sprite and a known texture
 * it points the sprite's UV rectangle at the current frame before advancing. Shutdown saves each
 * data set back.
 */
#include "graphics/animationsystem.h"

#include "engine/engine.h"
#include "engine/files/directorynode.h"
#include "engine/files/filesystem.h"
#include "engine/profilescope.h"
#include "graphics/graphicssystem.h"
#include "graphics/spriteanimationcomponent.h"
#include "graphics/spritecomponent.h"
#include "objects/factory.h"

#include <iostream>

namespace Vessin {

namespace {

// Scale and offset that map the unit square onto the frame's rectangle; v counts from the top.
void ShowFrame(SpriteComponent& sprite, const AnimationFrame& frame, const Texture& texture)
{
    // An image without pixels has no rectangle to show.
    if (texture.mWidth <= 0 || texture.mHeight <= 0)
        return;
    const float width = static_cast<float>(texture.mWidth);
    const float height = static_cast<float>(texture.mHeight);
    // Worked example: frame u=32, v=0, w=32, h=64 on a 128x256 texture gives offset (32/128,
    // (256-0-64)/256) = (0.25, 0.75) and scale (1/(128/32), 1/(256/64)) = (0.25, 0.25); the
    // top-based v becomes an offset from the bottom edge.
    sprite.SetUVOffset(frame.u / width, (height - frame.v - frame.h) / height);
    sprite.SetUVScale(1.0f / (width / frame.w), 1.0f / (height / frame.h));
}

} // namespace

void AnimationSystem::Init()
{
    LoadAnimations();
}

void AnimationSystem::LoadAnimations()
{
    // Without an engine, a file system or a root, nothing is loaded and mAnimationFolder keeps its
    // value.
    if (!gEngine || !gEngine->mFileSystem || !gEngine->mFileSystem->mRoot)
        return;
    const FileSystem& files = *gEngine->mFileSystem;
    const std::vector<DirectoryNode*> found = files.GetFilesWithExtension(".anim", "animation");
    mAnimationFolder = files.mRoot->FindChild("animation");
    // A file named "animation" is no folder to save into, so the pointer is left null.
    if (mAnimationFolder && mAnimationFolder->isFile == 1)
        mAnimationFolder = nullptr;
    for (DirectoryNode* file : found) {
        AnimationData data;
        data.Load(file);
        // A data set whose load failed still enters the map under whatever name it ended with,
        // which is empty when the file could not be parsed.
        AddAnimationData(std::move(data));
    }
}

AnimationData* AnimationSystem::FindAnimationData(const std::string& name)
{
    auto found = mAnimations.find(name);
    return found == mAnimations.end() ? nullptr : &found->second;
}

AnimationData& AnimationSystem::AddAnimationData(AnimationData data)
{
    // operator[] makes an empty entry for a new name; the move then overwrites the entry whole, so
    // an existing set of that name is replaced.
    AnimationData& entry = mAnimations[data.mName];
    entry = std::move(data);
    return entry;
}

bool AnimationSystem::ShouldStep() const
{
    // The first update steps whatever the gate, so each sprite shows its first frame even when the
    // simulation starts held.
    if (!steppedOnce)
        return true;
    return gEngine && gEngine->SimulationGateOpen();
}

void AnimationSystem::Update(float dt)
{
    ProfileScope scope("Animation System");
    if (!ShouldStep() || !gEngine || !gEngine->mFactory)
        return;
    ObjectHolder& objects = gEngine->mFactory->GetLiveScene().GetObjectHolder();
    for (size_t id = 0; id < objects.Size(); ++id) {
        GameObject* object = objects.Get(static_cast<int32_t>(id));
        if (object && object->mActive)
            StepObject(*object, dt);
    }
    // Set only after a full pass, so an early return for a missing factory keeps the first step
    // pending.
    steppedOnce = true;
}

void AnimationSystem::StepObject(GameObject& object, float dt)
{
    SpriteAnimationComponent* animation = object.GetComponentAnimation();
    if (!animation || !animation->mCurrentSequence)
        return;
    SpriteComponent* sprite = object.GetComponentGraphics();
    if (!sprite)
        return;
    const Texture* texture =
        gEngine && gEngine->mGraphicsSystem
            ? gEngine->mGraphicsSystem->mTextureManager.Find(sprite->mTextureName)
            : nullptr;
    // A missing texture is reported on every update for every such object, and its animation does
    // not advance.
    if (!texture) {
        std::cout << "[Animation][Texture][ERROR] Texture does not exist." << std::endl;
        return;
    }
    const AnimationSequence& sequence = *animation->mCurrentSequence;
    // A sequence without frames has nothing to show or advance through.
    if (sequence.frames.empty())
        return;
    // Showing before advancing means the frame drawn is the one current at the start of this
    // update.
    ShowFrame(*sprite, sequence.frames[animation->FrameIndex()], *texture);
    animation->Advance(dt);
}

void AnimationSystem::Shutdown()
{
    // std::map iterates in name order; Save itself skips a set without a file or with a name
    // unusable as a path.
    for (const auto& entry : mAnimations)
        entry.second.Save();
}

} // namespace Vessin
