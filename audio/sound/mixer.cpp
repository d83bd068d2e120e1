/*
 * Software mixer that keeps sounds, groups and channels in slot tables addressed by handles. A
 * sound holds either shared decoded samples or a stream with a single read position, plus a loop
 * mode and count. Groups form a tree through parent slots, and AddGroup checks each link for
 * cycles and against a depth bound. Play creates a channel that steps through its sound at the
 * source rate divided by the output rate. Render takes each used channel, multiplies its volume by
 * every ancestor group's, skips paused ones, mixes interpolated stereo frames into the buffer,
 * removes channels whose sound ended, then clamps the output to [-1, 1].
 */
#include "audio/sound/mixer.h"

#include <algorithm>

namespace Vessin {

namespace {

// Groups nest only a few levels; this bounds every walk up the tree.
constexpr int kMaxGroupDepth = 16;

} // namespace

Mixer::Mixer(int outputRate) : mOutputRate(outputRate) {}

SoundHandle Mixer::AddSample(std::shared_ptr<const SampleData> sample)
{
    // Only mono or stereo samples with a positive rate are accepted; any other sample gets a null
    // handle.
    if (!sample || sample->channels < 1 || sample->channels > 2 || sample->sampleRate < 1)
        return SoundHandle{};
    MixerSound sound;
    sound.source = SoundSource(std::move(sample));
    return mSounds.Add(std::move(sound));
}

SoundHandle Mixer::AddStream(std::unique_ptr<OggStream> stream)
{
    MixerSound sound;
    sound.source = SoundSource(std::move(stream));
    // Streams are given Normal mode here; samples keep MixerSound's default.
    sound.mode = LoopMode::Normal;
    return mSounds.Add(std::move(sound));
}

SoundResult Mixer::Release(SoundHandle sound)
{
    if (!mSounds.Find(sound))
        return SoundResult::InvalidHandle;
    // Channels still playing the sound are removed first, so none renders from a released source.
    StopChannelsOf(sound);
    mSounds.Remove(sound.slot);
    return SoundResult::Ok;
}

void Mixer::StopChannelsOf(SoundHandle sound)
{
    StopWhere(
        [](const Channel& channel, const void* context) {
            return channel.sound.slot == static_cast<const SoundHandle*>(context)->slot;
        },
        &sound);
}

SoundResult Mixer::SetMode(SoundHandle sound, LoopMode mode)
{
    MixerSound* found = mSounds.Find(sound);
    if (!found)
        return SoundResult::InvalidHandle;
    found->mode = mode;
    return SoundResult::Ok;
}

SoundResult Mixer::SetLoopCount(SoundHandle sound, int count)
{
    MixerSound* found = mSounds.Find(sound);
    if (!found)
        return SoundResult::InvalidHandle;
    // -1 means endless, 0 plays once, and n repeats n more times; anything lower is refused.
    if (count < -1)
        return SoundResult::InvalidParam;
    found->loopCount = count;
    return SoundResult::Ok;
}

GroupHandle Mixer::CreateGroup(const std::string& name)
{
    Group group;
    group.name = name;
    return mGroups.Add(std::move(group));
}

SoundResult Mixer::AddGroup(GroupHandle parent, GroupHandle child)
{
    Group* below = mGroups.Find(child);
    if (!mGroups.Find(parent) || !below)
        return SoundResult::InvalidHandle;
    // A group under itself would make every walk up the tree endless.
    if (IsWithin(static_cast<int>(parent.slot), static_cast<int>(child.slot)))
        return SoundResult::InvalidParam;
    // Counts the parent's chain plus the child: BGM under a parentless MASTER gives depth 2.
    int depth = 1;
    for (int at = static_cast<int>(parent.slot); at >= 0; at = mGroups.At(at).parent)
        ++depth;
    if (depth > kMaxGroupDepth)
        return SoundResult::InvalidParam;
    below->parent = static_cast<int>(parent.slot);
    return SoundResult::Ok;
}

SoundResult Mixer::GetNumChannels(GroupHandle group, int& count)
{
    if (!mGroups.Find(group))
        return SoundResult::InvalidHandle;
    count = 0;
    // Counts only the channels placed directly in this group, not those in its child groups.
    for (std::size_t slot = 0; slot < mChannels.Size(); ++slot)
        if (mChannels.Used(slot) && mChannels.At(slot).group == group.slot)
            ++count;
    return SoundResult::Ok;
}

SoundResult Mixer::Play(SoundHandle sound, GroupHandle group, bool paused, ChannelHandle& channel)
{
    MixerSound* found = mSounds.Find(sound);
    if (!found || !mGroups.Find(group))
        return SoundResult::InvalidHandle;
    if (found->source.IsStream()) {
        // A stream has one read position: playing it again starts it over.
        StopChannelsOf(sound);
        found->source.Restart();
    }
    Channel playing;
    playing.control.paused = paused;
    playing.sound = sound;
    playing.group = group.slot;
    // A 22050 Hz sample on 44100 Hz output steps 0.5 source frames per output frame.
    playing.step = static_cast<double>(found->source.SampleRate()) / mOutputRate;
    // Off ignores the stored loop count and ends after one pass.
    playing.loopsLeft = found->mode == LoopMode::Off ? 0 : found->loopCount;
    channel = mChannels.Add(std::move(playing));
    // A full channel table yields a null handle, reported as NoFreeChannel.
    return channel.IsNull() ? SoundResult::NoFreeChannel : SoundResult::Ok;
}

SoundResult Mixer::IsPlaying(ChannelHandle channel, bool& playing)
{
    // Only existence is checked, so a paused channel still counts as playing.
    playing = mChannels.Find(channel) != nullptr;
    return playing ? SoundResult::Ok : SoundResult::InvalidHandle;
}

SoundResult Mixer::Stop(ChannelHandle channel)
{
    if (!mChannels.Find(channel))
        return SoundResult::InvalidHandle;
    mChannels.Remove(channel.slot);
    return SoundResult::Ok;
}

SoundResult Mixer::Stop(GroupHandle group)
{
    if (!mGroups.Find(group))
        return SoundResult::InvalidHandle;
    // The match function is a plain pointer, so the mixer and the group reach it through the
    // context pointer.
    struct Context {
        const Mixer* mixer;
        int group;
    } context{this, static_cast<int>(group.slot)};
    StopWhere(
        [](const Channel& channel, const void* data) {
            const auto* within = static_cast<const Context*>(data);
            return within->mixer->IsWithin(static_cast<int>(channel.group), within->group);
        },
        &context);
    return SoundResult::Ok;
}

void Mixer::StopWhere(bool (*match)(const Channel&, const void*), const void* context)
{
    for (std::size_t slot = 0; slot < mChannels.Size(); ++slot)
        if (mChannels.Used(slot) && match(mChannels.At(slot), context))
            mChannels.Remove(slot);
}

Mixer::Control* Mixer::FindControl(ChannelHandle handle)
{
    Channel* channel = mChannels.Find(handle);
    return channel ? &channel->control : nullptr;
}

Mixer::Control* Mixer::FindControl(GroupHandle handle)
{
    Group* group = mGroups.Find(handle);
    return group ? &group->control : nullptr;
}

bool Mixer::IsWithin(int group, int ancestor) const
{
    // The group itself counts as its own ancestor; the walk stops at a parentless group or after
    // kMaxGroupDepth steps.
    for (int at = group, depth = 0; at >= 0 && depth <= kMaxGroupDepth;
         at = mGroups.At(at).parent, ++depth)
        if (at == ancestor)
            return true;
    return false;
}

bool Mixer::Gain(const Channel& channel, float& gain) const
{
    gain = channel.control.volume;
    bool muted = channel.control.muted;
    // A pause anywhere up the chain skips the channel without advancing it, while a mute zeroes
    // the gain but still advances it. A channel at 0.5 under SFX at 0.8 under MASTER at 1 gets
    // 0.4.
    if (channel.control.paused)
        return false;
    for (int at = static_cast<int>(channel.group), depth = 0; at >= 0 && depth <= kMaxGroupDepth;
         at = mGroups.At(at).parent, ++depth) {
        const Control& control = mGroups.At(at).control;
        if (control.paused)
            return false;
        gain *= control.volume;
        muted = muted || control.muted;
    }
    if (muted)
        gain = 0.0f;
    return true;
}

bool Mixer::MixChannel(Channel& channel, float gain, float* frames, int frameCount)
{
    SoundSource& source = mSounds.Find(channel.sound)->source;
    for (int i = 0; i < frameCount; ++i) {
        const int64_t index = static_cast<int64_t>(channel.position);
        float left = 0.0f;
        float right = 0.0f;
        if (!source.Frame(index, left, right)) {
            // The end of the sound: loop again, or the channel is done.
            if (channel.loopsLeft == 0 || index == 0)
                return false;
            if (channel.loopsLeft > 0)
                --channel.loopsLeft;
            source.Restart();
            // Keeps the fractional part: position 100.25 at an end at frame 100 becomes 0.25.
            channel.position -= static_cast<double>(index);
            // Retries the same output frame from the restarted source.
            --i;
            continue;
        }
        const float fraction = static_cast<float>(channel.position - static_cast<double>(index));
        float nextLeft = left;
        float nextRight = right;
        // Linear interpolation toward the next frame; at the last frame the current one is used as
        // it is.
        if (fraction > 0.0f && source.Frame(index + 1, nextLeft, nextRight)) {
            left += (nextLeft - left) * fraction;
            right += (nextRight - right) * fraction;
        }
        // Accumulates into the interleaved stereo buffer rather than overwriting it, so channels
        // sum before the final clamp.
        frames[2 * i] += left * gain;
        frames[2 * i + 1] += right * gain;
        channel.position += channel.step;
    }
    return true;
}

void Mixer::Render(float* frames, int frameCount)
{
    for (std::size_t slot = 0; slot < mChannels.Size(); ++slot) {
        if (!mChannels.Used(slot))
            continue;
        Channel& channel = mChannels.At(slot);
        float gain = 0.0f;
        if (!Gain(channel, gain))
            continue;
        // A channel whose sound ended partway through the buffer is removed; the frames it already
        // wrote stay.
        if (!MixChannel(channel, gain, frames, frameCount))
            mChannels.Remove(slot);
    }
    for (int i = 0; i < 2 * frameCount; ++i)
        frames[i] = std::clamp(frames[i], -1.0f, 1.0f);
}

} // namespace Vessin
