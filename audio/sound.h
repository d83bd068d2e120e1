#pragma once
#include "audio/sound/soundhandle.h"

#include <string>

namespace Vessin {

class DirectoryNode;

// One entry of the sound table: the file it came from and its sound in our sound layer, which
// the audio system releases.
struct Sound {
    // The resource-tree node of the file; not owned.
    DirectoryNode* node = nullptr;
    // The file name with its extension.
    std::string name;
    SoundHandle sound;
};

} // namespace Vessin
