/*
 * Sets up the subscriber table with room for kHolderCount handlers.
 */
#include "editor/editoreventmanager.h"

namespace Vessin {

EditorEventManager::EditorEventManager() : mSubscribers(kHolderCount, "editoreventmanager") {}

} // namespace Vessin
