/*
 * A right-docked window that, on every pass, draws whatever the shared game-object display
 * inspects.
 */
#include "editor/editorinspector.h"

#include "editor/displaygameobject.h"

namespace Vessin {

EditorInspector::EditorInspector() : EditorWindow("Inspector", 0, EDITOR_WINDOW_NONE, DOCK_RIGHT) {}

void EditorInspector::Draw()
{
    DisplayGameObject::Instance().Display();
}

} // namespace Vessin
