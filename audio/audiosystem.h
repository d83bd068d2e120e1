// audio/: the audio system, sound sources and our sound layer in sound/.
// Includes engine/ and objects/; never editor/.
#pragma once
#include "engine/isystem.h"

namespace Vessin {

// Sound effects and music on three channel groups.
class AudioSystem : public ISystem {
public:
    void Init() override;
    void Update(float dt) override;
    void Shutdown() override;

    void MuteAllSounds();
    void UnmuteAllSounds();

    bool mMuted = false;
};

} // namespace Vessin
