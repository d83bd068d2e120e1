// Scene files: reading, parsing, game objects with their children, components and scripts.
#include "fuzz/fuzzinput.h"
#include "objects/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vessin::Scene scene("fuzz");
    scene.Load(Vessin::WriteFuzzInput(data, size));
    return 0;
}
