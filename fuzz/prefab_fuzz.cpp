// Prefab files: reading, parsing and the prefab's game object, and discarding a failed one.
#include "engine/files/directorynode.h"
#include "engine/files/filesystem.h"
#include "fuzz/fuzzinput.h"
#include "objects/prefabresourcemanager.h"
#include "objects/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vessin::FileSystem files;
    const std::string& path = Vessin::WriteFuzzInput(data, size);
    static Vessin::DirectoryNode node(path, nullptr, files);
    // A fresh scene each time, so that loaded prefabs never fill the pools.
    Vessin::Scene scene("prefabs");
    Vessin::PrefabResourceManager prefabs(scene);
    prefabs.LoadPrefab(node);
    return 0;
}
