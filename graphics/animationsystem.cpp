#include "graphics/animationsystem.h"

namespace Vessin {

void AnimationSystem::Init() {}

void AnimationSystem::Update(float) {}

void AnimationSystem::Shutdown() {}

} // namespace Vessin
