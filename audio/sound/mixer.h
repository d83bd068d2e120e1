#pragma once
#include "audio/sound/slottable.h"
#include "audio/sound/soundhandle.h"
#include "audio/sound/soundsource.h"

#include <cmath>
#include <memory>
#include <string>

namespace Vessin {

// The heart of our sound layer: sounds, channel groups in a tree and the channels that play
// sounds in them, mixed into stereo float frames at one output rate. Pure computation with no
// locking: the owner serialises calls and rendering.
class Mixer {
public:
    static constexpr std::size_t kMaxChannels = 512;
    static constexpr std::size_t kMaxGroups = 64;
    static constexpr std::size_t kMaxSounds = 4096;

    explicit Mixer(int outputRate);

    int OutputRate() const { return mOutputRate; }

    // A decoded sound; it plays once until its mode says otherwise. Null when the table is full.
    SoundHandle AddSample(std::shared_ptr<const SampleData> sample);
    // A streamed sound: it loops for ever and restarts when played again.
    SoundHandle AddStream(std::unique_ptr<OggStream> stream);
    // Stops the sound's channels first, then frees it.
    SoundResult Release(SoundHandle sound);
    SoundResult SetMode(SoundHandle sound, LoopMode mode);
    // -1 loops for ever; n plays n + 1 times in all (with LoopMode::Normal).
    SoundResult SetLoopCount(SoundHandle sound, int count);

    GroupHandle CreateGroup(const std::string& name);
    // Puts child under parent: the parent's volume, pause, mute and stop reach the child.
    SoundResult AddGroup(GroupHandle parent, GroupHandle child);
    // Channels directly in the group.
    SoundResult GetNumChannels(GroupHandle group, int& count);

    // A new channel of the sound in the group, taking the sound's mode and loop count now.
    SoundResult Play(SoundHandle sound, GroupHandle group, bool paused, ChannelHandle& channel);
    // A finished or stopped channel answers InvalidHandle.
    SoundResult IsPlaying(ChannelHandle channel, bool& playing);
    SoundResult Stop(ChannelHandle channel);
    // Stops every channel in the group and in the groups below it.
    SoundResult Stop(GroupHandle group);

    // Volume, pause and mute of a channel or a group. Volumes must be finite.
    template <class H> SoundResult SetVolume(H handle, float volume);
    template <class H> SoundResult GetVolume(H handle, float& volume);
    template <class H> SoundResult SetPaused(H handle, bool paused);
    template <class H> SoundResult GetPaused(H handle, bool& paused);
    template <class H> SoundResult SetMute(H handle, bool muted);
    template <class H> SoundResult GetMute(H handle, bool& muted);

    // Adds frameCount stereo frames of every playing channel into frames, clamped to [-1, 1].
    void Render(float* frames, int frameCount);

private:
    struct Control {
        float volume = 1.0f;
        bool paused = false;
        bool muted = false;
    };
    struct MixerSound {
        SoundSource source;
        LoopMode mode = LoopMode::Off;
        int loopCount = -1;
    };
    struct Group {
        Control control;
        std::string name;
        int parent = -1;
    };
    struct Channel {
        Control control;
        SoundHandle sound;
        uint32_t group = 0;
        double position = 0.0;
        double step = 1.0;
        int loopsLeft = 0;
    };

    Control* FindControl(ChannelHandle handle);
    Control* FindControl(GroupHandle handle);
    template <class H, class F> SoundResult WithControl(H handle, F change);
    // True when the group is the other or lies below it.
    bool IsWithin(int group, int ancestor) const;
    // The gain a channel is heard at, 0 when muted; false while it or a group above is paused.
    bool Gain(const Channel& channel, float& gain) const;
    // Mixes one channel; false once it has ended.
    bool MixChannel(Channel& channel, float gain, float* frames, int frameCount);
    void StopChannelsOf(SoundHandle sound);
    void StopWhere(bool (*match)(const Channel&, const void*), const void* context);

    int mOutputRate;
    SlotTable<MixerSound, SoundTag> mSounds{kMaxSounds};
    SlotTable<Group, GroupTag> mGroups{kMaxGroups};
    SlotTable<Channel, ChannelTag> mChannels{kMaxChannels};
};

template <class H, class F> SoundResult Mixer::WithControl(H handle, F change)
{
    Control* control = FindControl(handle);
    if (!control)
        return SoundResult::InvalidHandle;
    change(*control);
    return SoundResult::Ok;
}

template <class H> SoundResult Mixer::SetVolume(H handle, float volume)
{
    if (!std::isfinite(volume))
        return FindControl(handle) ? SoundResult::InvalidParam : SoundResult::InvalidHandle;
    return WithControl(handle, [volume](Control& control) { control.volume = volume; });
}

template <class H> SoundResult Mixer::GetVolume(H handle, float& volume)
{
    return WithControl(handle, [&volume](Control& control) { volume = control.volume; });
}

template <class H> SoundResult Mixer::SetPaused(H handle, bool paused)
{
    return WithControl(handle, [paused](Control& control) { control.paused = paused; });
}

template <class H> SoundResult Mixer::GetPaused(H handle, bool& paused)
{
    return WithControl(handle, [&paused](Control& control) { paused = control.paused; });
}

template <class H> SoundResult Mixer::SetMute(H handle, bool muted)
{
    return WithControl(handle, [muted](Control& control) { control.muted = muted; });
}

template <class H> SoundResult Mixer::GetMute(H handle, bool& muted)
{
    return WithControl(handle, [&muted](Control& control) { muted = control.muted; });
}

} // namespace Vessin
