#include "engine/eventmanager.h"

namespace Vessin {

void EventManager::Update(float) {}

void EventManager::Shutdown() {}

} // namespace Vessin
