// Model files: reading, parsing and the vertices and indices of a mesh (the GL upload is not
// reached here).
#include "engine/files/datafile.h"
#include "engine/math/jsonfloat.h"
#include "fuzz/fuzzinput.h"
#include "graphics/mesh.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = Vessin::WriteFuzzInput(data, size);
    nlohmann::json model;
    std::string error;
    if (!Vessin::ReadJsonFile(path, model, error))
        return 0;
    const Vessin::JsonFloatScope floatsFrom(path);
    Vessin::Mesh mesh;
    try {
        from_json(model, mesh);
    } catch (const std::exception&) {
        // The loader reports these; they must only not escape as anything else.
    }
    return 0;
}
