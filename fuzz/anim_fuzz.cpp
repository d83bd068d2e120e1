// ".anim" files: reading, parsing and the sequences of an animation data set.
#include "fuzz/fuzzinput.h"
#include "graphics/animationdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vessin::AnimationData animation;
    animation.Load(Vessin::WriteFuzzInputNode(data, size));
    return 0;
}
