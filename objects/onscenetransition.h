#pragma once
#include "engine/events/ievent.h"

namespace Vessin {

// Sent when the factory changes the live scene.
struct OnSceneTransition : public IEvent {};

} // namespace Vessin
