/*
 * Converts animation sequences between JSON and structs. Deserialize reads the rate and the frames
 * under either the older or the current key names, and Serialize always writes the current ones.
 * ReadSequenceMap builds a whole map of named sequences in a local and returns it only once every
 * one has been read.
 */
#include "graphics/animationsequence.h"

#include "engine/math/jsonfloat.h"

namespace Vessin {

namespace {

// The older key is looked up first, so an object holding both spellings takes its value from the
// older one.
const nlohmann::json* FindEither(const nlohmann::json& data, const char* older, const char* current)
{
    auto found = data.find(older);
    if (found == data.end())
        found = data.find(current);
    return found == data.end() ? nullptr : &*found;
}

} // namespace

void AnimationSequence::Deserialize(const nlohmann::json& data)
{
    // The name handed to ReadJsonFloat is the key actually found, picked by the same older-first
    // rule.
    if (const nlohmann::json* rate = FindEither(data, "mFixedFrameTime", "FPS"))
        fps = ReadJsonFloat(*rate, data.contains("mFixedFrameTime") ? "mFixedFrameTime" : "FPS");
    const nlohmann::json* list = FindEither(data, "mFrames", "Frames");
    if (!list)
        return;
    // Frames are appended to those already held; from ReadSequenceMap that is a fresh, empty
    // entry.
    for (const nlohmann::json& frame : list->get<nlohmann::json::array_t>())
        frames.push_back({ReadJsonFloat(frame.at("u"), "u"), ReadJsonFloat(frame.at("v"), "v"),
                          ReadJsonFloat(frame.at("w"), "w"), ReadJsonFloat(frame.at("h"), "h")});
}

nlohmann::json AnimationSequence::Serialize() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const AnimationFrame& frame : frames)
        list.push_back({{"h", frame.h}, {"u", frame.u}, {"v", frame.v}, {"w", frame.w}});
    return {{"FPS", fps}, {"Frames", list}};
}

SequenceMap ReadSequenceMap(const nlohmann::json& sequences)
{
    SequenceMap read;
    // A throw part-way leaves the local map unreturned, so AnimationData::Read gets every sequence
    // or none.
    for (const auto& [name, data] : sequences.get<nlohmann::json::object_t>())
        read[name].Deserialize(data);
    return read;
}

} // namespace Vessin
