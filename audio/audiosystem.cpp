#include "audio/audiosystem.h"

namespace Vessin {

void AudioSystem::Init() {}

void AudioSystem::Update(float) {}

void AudioSystem::Shutdown() {}

void AudioSystem::MuteAllSounds()
{
    mMuted = true;
}

void AudioSystem::UnmuteAllSounds()
{
    mMuted = false;
}

} // namespace Vessin
