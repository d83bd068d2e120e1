#include "scripting/scriptsystem.h"

namespace Vessin {

void ScriptSystem::Init() {}

void ScriptSystem::Update(float) {}

} // namespace Vessin
