#pragma once
#include "graphics/animationframe.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace Vessin {

// The frames of one named animation and the rate they play at.
struct AnimationSequence {
    std::vector<AnimationFrame> frames;
    float fps = 24.0f;

    // Reads a sequence object: "Frames" and "FPS", or the older "mFrames" and "mFixedFrameTime",
    // which win when present. A frame needs "u", "v", "w" and "h". JSON errors propagate.
    void Deserialize(const nlohmann::json& data);
    // Always the current keys: {"FPS", "Frames": [{"h", "u", "v", "w"}]}.
    nlohmann::json Serialize() const;
};

using SequenceMap = std::map<std::string, AnimationSequence>;

// Every member of a "Sequences" object, each starting from 24 frames per second. JSON errors
// propagate, and nothing is returned then.
SequenceMap ReadSequenceMap(const nlohmann::json& sequences);

} // namespace Vessin
