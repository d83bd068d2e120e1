#include "editor/editorwindowsmanager.h"

namespace Vessin {

void EditorWindowsManager::Update() {}

void EditorWindowsManager::Shutdown() {}

} // namespace Vessin
