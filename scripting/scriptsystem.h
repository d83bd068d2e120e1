// scripting/: the Lua script system, script and AI components, and the binding layer in lua/.
// Includes engine/ and objects/; the play, pause and step state comes from the engine.
#pragma once
#include "engine/isystem.h"

namespace Vessin {

// The Lua state's owner: registration, the start pass and the per-step script sweeps.
class ScriptSystem : public ISystem {
public:
    void Init() override;
    void Update(float dt) override;
    // The start pass over the live scene, after every scene load and at the editor's Play.
    void StartScripts();

    // Set by the script start pass, cleared when the editor stops.
    bool scriptsRunning = false;
};

} // namespace Vessin
