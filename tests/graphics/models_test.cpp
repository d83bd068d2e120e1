/*
 * Starts the graphics system over one model manifest per case and checks what it reports and which
 * meshes it keeps. Each case writes or removes config/model.manifest, writes its model files, and
 * captures stdout and stderr around StartGraphics. The test counts manifest errors on stderr and
 * load-time and load-error lines on stdout. It then compares the loaded models' names and vertex
 * counts with the case's list plus the two defaults. A bad entry costs only that entry: the
 * defaults stay, every kept mesh is uploaded, and the default names keep their own meshes.
 */
#include "support/graphicsfixture.h"

#include <map>
#include <optional>

namespace Vessin {
namespace {

// Expected on stderr when the manifest is missing or is not an object whose "Model" is an array.
const char* const kManifestError = "[Resource] Error Parsing manifest : config/model.manifest";
// Start of the stdout line printed for each entry that fails.
const char* const kLoadError = "[Resource][Model] Loading Error : \n";
// Printed once for each model file read, even when its entry is refused afterwards, as in NoName,
// NameOfADefault and SameNameTwice.
const char* const kLoadTime = "[Resource][Model] Json Load Time : ";

// Three vertices and one triangle, so "Tri" loads with a vertex count of 3.
const char* const kTriangle = R"({
    "v": [[-0.5, -0.5, 0, 0, 0, 1, 0, 0], [0.5, -0.5, 0, 0, 0, 1, 1, 0], [0, 0.5, 0, 0, 0, 1, 0.5, 1]],
    "i": [0, 1, 2]})";

struct ModelCase {
    const char* name;
    // None: no manifest file at all.
    std::optional<std::string> manifest;
    // Files written under the game folder: path and text.
    std::map<std::string, std::string> files;
    // Whether stderr must contain the manifest error.
    bool manifestError;
    // Expected number of load-time lines.
    int loadTimes;
    // Expected number of load-error lines.
    int loadErrors;
    // Models beyond the two defaults, with their vertex counts.
    std::map<std::string, size_t> models;
};

// Lets the test framework name a failing case by its name instead of its bytes.
void PrintTo(const ModelCase& c, std::ostream* out)
{
    *out << c.name;
}

int Count(const std::string& text, const std::string& piece)
{
    int count = 0;
    // Searching again from at + 1 counts overlapping matches too; text without the piece gives 0.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

class ModelManifestTest : public GraphicsTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(ModelManifestTest, EachModelStandsOrFallsAlone)
{
    const ModelCase& c = GetParam();
    if (c.manifest)
        folder.Write("config/model.manifest", *c.manifest);
    else
        folder.Remove("config/model.manifest");
    for (const auto& [path, text] : c.files)
        folder.Write(path, text);
    // The window is opened before capture starts, so only the output of StartGraphics is counted.
    OpenWindow();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    StartGraphics();
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(errors.find(kManifestError) != std::string::npos, c.manifestError) << errors;
    EXPECT_EQ(Count(output, kLoadTime), c.loadTimes) << output;
    EXPECT_EQ(Count(output, kLoadError), c.loadErrors) << output;

    std::map<std::string, size_t> expected = c.models;
    // The two defaults are always expected, with 4 and 24 vertices; emplace leaves any entry the
    // case itself lists.
    expected.emplace("Default Rect", 4);
    expected.emplace("Default Cube", 24);
    std::map<std::string, size_t> loaded;
    for (const auto& [name, mesh] : graphics->mModels) {
        loaded[name] = mesh->vertices.size();
        // A zero vertex array would mean the mesh was kept but never uploaded.
        EXPECT_NE(mesh->vertexArray, 0u) << name << " was not uploaded";
    }
    EXPECT_EQ(loaded, expected);
    // The map entries under the default names must be the very meshes graphics uses as its
    // defaults, so an entry named "Default Rect" cannot replace them.
    EXPECT_EQ(graphics->mModels.at("Default Rect").get(), graphics->mDefaultQuad);
    EXPECT_EQ(graphics->mModels.at("Default Cube").get(), graphics->mDefaultCube);
}

std::string Manifest(const std::string& entries)
{
    return R"({"Model": [)" + entries + "]}";
}

const std::string kTriangleEntry = R"({"Name": "Tri", "Path": "resource/models/tri.json"})";
const std::map<std::string, std::string> kTriangleFile = {{"resource/models/tri.json", kTriangle}};

std::map<std::string, std::string> File(const char* text)
{
    return {{"resource/models/m.json", text}};
}

const std::string kEntry = R"({"Name": "M", "Path": "resource/models/m.json"})";

// EmptyObject shows that a missing "Model" key is no error. NoName and NameIsANumber load the file
// (one load time) but refuse the entry (one error). NameOfADefault loads without error but is not
// kept. SameNameTwice loads both files and keeps the first "Tri" with 3 vertices. In
// BadEntryThenGoodOne, the failed first entry does not stop the second.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ModelManifestTest,
    testing::Values(
        ModelCase{"Missing", std::nullopt, {}, true, 0, 0, {}},
        ModelCase{"EmptyObject", "{}", {}, false, 0, 0, {}},
        ModelCase{"BrokenJson", R"({"Model": [)", {}, true, 0, 0, {}},
        ModelCase{"TopLevelArray", "[]", {}, true, 0, 0, {}},
        ModelCase{"ListIsNotAnArray", R"({"Model": 7})", {}, true, 0, 0, {}},
        ModelCase{
            "OneTriangle", Manifest(kTriangleEntry), kTriangleFile, false, 1, 0, {{"Tri", 3}}},
        ModelCase{
            "NoIndices", Manifest(kEntry), File(R"({"v": [[0,0,0,0,0,1,0,0]]})"), false, 0, 1, {}},
        ModelCase{"IndexPastTheVertices",
                  Manifest(kEntry),
                  File(R"({"v": [[0,0,0,0,0,1,0,0]], "i": [0, 0, 1]})"),
                  false,
                  0,
                  1,
                  {}},
        ModelCase{"VertexOfSevenNumbers",
                  Manifest(kEntry),
                  File(R"({"v": [[0,0,0,0,0,1,0]], "i": [0, 0, 0]})"),
                  false,
                  0,
                  1,
                  {}},
        ModelCase{"ModelFileMissing", Manifest(kEntry), {}, false, 0, 1, {}},
        ModelCase{"ModelFileBroken", Manifest(kEntry), File("{\"v\": "), false, 0, 1, {}},
        ModelCase{"NoName",
                  Manifest(R"({"Path": "resource/models/tri.json"})"),
                  kTriangleFile,
                  false,
                  1,
                  1,
                  {}},
        ModelCase{"NameIsANumber",
                  Manifest(R"({"Name": 3, "Path": "resource/models/tri.json"})"),
                  kTriangleFile,
                  false,
                  1,
                  1,
                  {}},
        ModelCase{"NameOfADefault",
                  Manifest(R"({"Name": "Default Rect", "Path": "resource/models/tri.json"})"),
                  kTriangleFile,
                  false,
                  1,
                  0,
                  {}},
        ModelCase{
            "SameNameTwice",
            Manifest(kTriangleEntry + "," + R"({"Name": "Tri", "Path": "resource/models/m.json"})"),
            {{"resource/models/tri.json", kTriangle},
             {"resource/models/m.json", R"({"v": [[0,0,0,0,0,1,0,0]], "i": [0, 0, 0]})"}},
            false,
            2,
            0,
            {{"Tri", 3}}},
        ModelCase{"BadEntryThenGoodOne",
                  Manifest(R"({"Name": "Lost", "Path": "nowhere.json"},)" + kTriangleEntry),
                  kTriangleFile,
                  false,
                  1,
                  1,
                  {{"Tri", 3}}}),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vessin
