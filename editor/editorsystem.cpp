#include "editor/editorsystem.h"

#include "engine/profilescope.h"

namespace Vessin {

void EditorSystem::Update()
{
    ProfileScope scope("Editor System");
}

} // namespace Vessin
