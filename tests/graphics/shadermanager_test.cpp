#include "support/graphicsfixture.h"

#include <set>

namespace Vessin {
namespace {

const std::set<std::string> kBuiltIns = {"Default", "DebugLine",  "DebugPoint", "DebugTriangle",
                                         "Text",    "PP_default", "Selected",   "Grayscale",
                                         "PP_blur", "PP_pixelate"};
const char* const kManifestError = "[Resource] Error Parsing manifest : config/shader.manifest";

struct ManifestCase {
    const char* name;
    // Null: no manifest file at all.
    const char* manifest;
    bool reportsError;
    std::set<std::string> programsFromManifest;
};

void PrintTo(const ManifestCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShaderManifestTest : public GraphicsTest, public testing::WithParamInterface<ManifestCase> {};

TEST_P(ShaderManifestTest, LoadsWhatTheManifestHoldsUpToItsFirstFault)
{
    const ManifestCase& c = GetParam();
    if (c.manifest)
        folder.Write("config/shader.manifest", c.manifest);
    else
        folder.Remove("config/shader.manifest");
    OpenWindow();
    testing::internal::CaptureStderr();
    StartGraphics();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors.find(kManifestError) != std::string::npos, c.reportsError) << errors;
    std::set<std::string> expected = kBuiltIns;
    expected.insert(c.programsFromManifest.begin(), c.programsFromManifest.end());
    std::set<std::string> loaded;
    for (const auto& [name, shader] : graphics->mShaderManager.mShaders) {
        loaded.insert(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_FALSE(shader->mVertexPath.empty()) << name << " did not link";
    }
    EXPECT_EQ(loaded, expected);
}

const char* const kTwoPrograms = R"({"Shader": [
    {"Name": "First", "VS": "default.vert.glsl", "FS": "greyscale.frag.glsl"},
    {"Name": "Second", "VS": "default.vert.glsl"}]})";

INSTANTIATE_TEST_SUITE_P(
    Manifests, ShaderManifestTest,
    testing::Values(
        ManifestCase{"Missing", nullptr, true, {}}, ManifestCase{"EmptyObject", "{}", false, {}},
        ManifestCase{"Null", "null", false, {}},
        ManifestCase{"BrokenJson", R"({"Shader": [)", true, {}},
        ManifestCase{"TopLevelArray", "[]", true, {}},
        ManifestCase{
            "ListIsNotAnArray", R"({"Shader": {"Name": "A", "VS": "a", "FS": "b"}})", true, {}},
        ManifestCase{
            "OneProgram",
            R"({"Shader": [{"Name": "Wavy", "VS": "default.vert.glsl", "FS": "greyscale.frag.glsl"}]})",
            false,
            {"Wavy"}},
        ManifestCase{"SecondEntryLacksFragment", kTwoPrograms, true, {"First"}},
        ManifestCase{
            "NameIsANumber",
            R"({"Shader": [{"Name": 42, "VS": "default.vert.glsl", "FS": "default.frag.glsl"}]})",
            true,
            {}}),
    [](const testing::TestParamInfo<ManifestCase>& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, ManifestProgramReplacesEarlierBuiltInAndIsReplacedByLaterOne)
{
    folder.Write("config/shader.manifest", R"({"Shader": [
        {"Name": "Default", "VS": "default.vert.glsl", "FS": "greyscale.frag.glsl"},
        {"Name": "Text", "VS": "default.vert.glsl", "FS": "selected.frag.glsl"}]})");
    Start();
    const ShaderManager& shaders = graphics->mShaderManager;
    EXPECT_EQ(shaders.Find("Default")->mFragmentPath, "resource/shader/greyscale.frag.glsl");
    EXPECT_EQ(shaders.Find("Text")->mFragmentPath, "resource/shader/text.frag.glsl");
    EXPECT_EQ(shaders.Find("Missing"), nullptr);
}

// The lines must appear in this order in the text.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& pieces)
{
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece << "\n" << text;
        at = found + piece.size();
    }
}

TEST_F(GraphicsTest, BrokenAndMissingShaderFilesAreReportedAndTheirProgramsStay)
{
    folder.Write("resource/shader/broken.frag.glsl",
                 "#version 330 core\nvoid main() { nonsense }\n");
    folder.Write("config/shader.manifest", R"({"Shader": [
        {"Name": "Broken", "VS": "default.vert.glsl", "FS": "broken.frag.glsl"},
        {"Name": "NoVertex", "VS": "missing.vert.glsl", "FS": "default.frag.glsl"},
        {"Name": "Swapped", "VS": "default.vert.glsl", "FS": "default.vert.glsl"}]})");
    OpenWindow();
    testing::internal::CaptureStdout();
    StartGraphics();
    const std::string output = testing::internal::GetCapturedStdout();

    ExpectInOrder(
        output, {"[Graphics][Shader] Load Success! resource/shader/default.vert.glsl\n",
                 "[Graphics][Shader] Compile Error! : ",
                 "[Graphics][Shader] Load Success! resource/shader/broken.frag.glsl\n",
                 "[Graphics][Shader] Shader Program Link Error! : ",
                 "[Graphics][Shader] Cannot open shader file : resource/shader/missing.vert.glsl\n",
                 "[Graphics][Shader] Load Success! resource/shader/default.frag.glsl\n",
                 "[Graphics][Shader] Shader Program Link Error! : ",
                 // A vertex stage given as the fragment stage is never linked.
                 "[Graphics][Shader] Compile Error! : the fragment stage is a vertex shader\n",
                 "[Graphics][Shader] Shader Program Link Error! : a stage did not compile\n",
                 "ShaderManager::Init() : "});
    // Each stays in the map unlinked, and "Default" serves in its place.
    const ShaderManager& shaders = graphics->mShaderManager;
    for (const char* name : {"Broken", "NoVertex", "Swapped"}) {
        const Shader* stored = shaders.mShaders.at(name).get();
        EXPECT_FALSE(stored->IsLinked()) << name;
        EXPECT_NE(stored->mProgram, 0u) << name;
        EXPECT_EQ(shaders.Find(name), shaders.Find("Default")) << name;
    }
    EXPECT_TRUE(shaders.Find("Default")->IsLinked());
}

TEST_F(GraphicsTest, StartUpPrintsItsPhasesInOrder)
{
    OpenWindow();
    testing::internal::CaptureStdout();
    StartGraphics();
    const std::string output = testing::internal::GetCapturedStdout();
    ExpectInOrder(output, {"GraphicsSystem::Init() : OpenGL : ",
                           "[Graphics][Shader] Shader Program Link Success! ID : ",
                           "ShaderManager::PreInit() : ", "TextureManager::PreInit() : ",
                           "GraphicsSystem::Init() : Default Primitive : ",
                           "GraphicsSystem::Init() : Splash : ", "TextureManager::Init() : ",
                           "ShaderManager::Init() : ", "GraphicsSystem::Init() : Model : ",
                           "GraphicsSystem::Init() : TOTAL : "});
    const size_t primitive = output.find("Default Primitive : ");
    const std::string line = output.substr(primitive, output.find('\n', primitive) - primitive);
    EXPECT_EQ(line.find(" ms"), std::string::npos) << line;
}

} // namespace
} // namespace Vessin
