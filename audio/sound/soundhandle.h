#pragma once
#include <cstdint>

namespace Vessin {

// What every call of the sound layer answers; only Ok is success.
enum class SoundResult {
    Ok = 0,
    InvalidHandle, // null, released or finished: the object is gone
    InvalidParam, // a volume that is not a finite number, a group loop
    NoFreeChannel, // every voice is busy
    FileError, // the file cannot be read
    FormatError, // neither WAV nor OGG, or corrupt or truncated
    NoSystem // the layer was never started
};

// A reference to a slot of the layer: it stays safe to use after its object is gone, because
// every reuse of the slot raises the slot's generation.
template <class Tag> struct SoundLayerHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;

    bool IsNull() const { return slot == UINT32_MAX; }
};

struct ChannelTag;
struct GroupTag;
struct SoundTag;
using ChannelHandle = SoundLayerHandle<ChannelTag>;
using GroupHandle = SoundLayerHandle<GroupTag>;
using SoundHandle = SoundLayerHandle<SoundTag>;

// How the channels that a sound starts from now on end.
enum class LoopMode { Off, Normal };

} // namespace Vessin
