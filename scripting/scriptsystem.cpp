#include "scripting/scriptsystem.h"

namespace Vessin {

void ScriptSystem::Init() {}

void ScriptSystem::Update(float) {}

void ScriptSystem::StartScripts()
{
    // The pass ends by marking scripts as running, also for a scene without scripts.
    scriptsRunning = true;
}

} // namespace Vessin
