#include "graphics/uisystem.h"

namespace Vessin {

void UISystem::Init() {}

void UISystem::Update(float) {}

} // namespace Vessin
