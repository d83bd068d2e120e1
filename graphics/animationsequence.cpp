#include "graphics/animationsequence.h"

namespace Vessin {

namespace {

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
    if (const nlohmann::json* rate = FindEither(data, "mFixedFrameTime", "FPS"))
        fps = rate->get<float>();
    const nlohmann::json* list = FindEither(data, "mFrames", "Frames");
    if (!list)
        return;
    for (const nlohmann::json& frame : list->get<nlohmann::json::array_t>())
        frames.push_back({frame.at("u").get<float>(), frame.at("v").get<float>(),
                          frame.at("w").get<float>(), frame.at("h").get<float>()});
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
    for (const auto& [name, data] : sequences.get<nlohmann::json::object_t>())
        read[name].Deserialize(data);
    return read;
}

} // namespace Vessin
