/*
 * Tests how the graphics start-up loads shader programs from config/shader.manifest alongside the
 * built-in programs. Each test writes the manifest and any shader files into the fixture's folder,
 * opens the window, and captures stderr or stdout around StartGraphics alone. It then inspects
 * graphics->mShaderManager, reading both its raw mShaders map and what Find hands out. The cases
 * cover faulty manifests, entries named like built-ins, fallback to "Default", fragment stages
 * that are really vertex shaders, error reporting and the order of start-up phases.
 */
#include "support/graphicsfixture.h"

#include <nlohmann/json.hpp>

#include <set>

namespace Vessin {
namespace {

// Programs present after every start whatever the manifest holds; the manifest test adds each
// case's names to this set and compares for equality, so a missing or extra built-in fails every
// case.
const std::set<std::string> kBuiltIns = {"Default", "DebugLine",  "DebugPoint", "DebugTriangle",
                                         "Text",    "PP_default", "Selected",   "Grayscale",
                                         "PP_blur", "PP_pixelate"};
// A case counts as reporting an error exactly when this text appears somewhere in the captured
// stderr.
const char* const kManifestError = "[Resource] Error Parsing manifest : config/shader.manifest";

// One manifest text and what start-up should make of it; the name doubles as the generated test
// name.
struct ManifestCase {
    const char* name;
    // Null: no manifest file at all.
    const char* manifest;
    bool reportsError;
    // Names loaded on top of kBuiltIns; for a faulty manifest these are only the entries before
    // the fault.
    std::set<std::string> programsFromManifest;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ManifestCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShaderManifestTest : public GraphicsTest, public testing::WithParamInterface<ManifestCase> {};

TEST_P(ShaderManifestTest, LoadsWhatTheManifestHoldsUpToItsFirstFault)
{
    const ManifestCase& c = GetParam();
    // Removing the file rather than writing an empty one is what gives the "Missing" case, which
    // the table expects to report an error.
    if (c.manifest)
        folder.Write("config/shader.manifest", c.manifest);
    else
        folder.Remove("config/shader.manifest");
    OpenWindow();
    // Capturing starts after OpenWindow, so only what StartGraphics writes is checked.
    testing::internal::CaptureStderr();
    StartGraphics();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors.find(kManifestError) != std::string::npos, c.reportsError) << errors;
    std::set<std::string> expected = kBuiltIns;
    expected.insert(c.programsFromManifest.begin(), c.programsFromManifest.end());
    std::set<std::string> loaded;
    // Every stored program must be non-null and carry a vertex path, including built-ins and
    // manifest entries alike.
    for (const auto& [name, shader] : graphics->mShaderManager.mShaders) {
        loaded.insert(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_FALSE(shader->mVertexPath.empty()) << name << " did not link";
    }
    // Set equality fails on extra names as well as missing ones, so entries after a fault must not
    // load.
    EXPECT_EQ(loaded, expected);
}

// The second entry has no "FS" key; the table expects "First" loaded, "Second" absent and the
// manifest error reported.
const char* const kTwoPrograms = R"({"Shader": [
    {"Name": "First", "VS": "default.vert.glsl", "FS": "greyscale.frag.glsl"},
    {"Name": "Second", "VS": "default.vert.glsl"}]})";

// Of the ten cases, "EmptyObject" and "Null" load nothing yet report no error, while a top-level
// array, a non-array "Shader" or a numeric "Name" are errors.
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

// A manifest entry under a built-in's name: "Default" (loaded before the manifest) takes the
// game's program, the later built-ins replace the game's, and the debug programs, which the debug
// batches hold from start-up, are refused.
TEST_F(GraphicsTest, EntriesNamedAsBuiltInProgramsReplaceOrAreReplacedOrAreRefused)
{
    // One built-in name, the fragment file expected to end up under it, and whether a refusal
    // message is expected.
    struct Case {
        const char* name;
        // Null: the entry's own file.
        const char* fragmentFile;
        bool refused;
    };
    // Every built-in name appears once, each as a manifest entry pointing at custom.frag.glsl.
    const Case cases[] = {
        {"Default", nullptr, false},
        {"DebugLine", "dbg.fs.glsl", true},
        {"DebugPoint", "dbg.fs.glsl", true},
        {"DebugTriangle", "dbg.fs.glsl", true},
        {"Text", "text.frag.glsl", false},
        {"PP_default", "screenFS_default.frag.glsl", false},
        {"Selected", "selected.frag.glsl", false},
        {"Grayscale", "greyscale.frag.glsl", false},
        {"PP_blur", "screenFS_blur.frag.glsl", false},
        {"PP_pixelate", "screenFS_pixelate.frag.glsl", false},
    };
    // The shared fragment file, so a fragment path ending in custom.frag.glsl shows the manifest
    // entry won.
    folder.Write(
        "resource/shader/custom.frag.glsl",
        "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n");
    nlohmann::json entries = nlohmann::json::array();
    for (const Case& c : cases)
        entries.push_back(
            {{"Name", c.name}, {"VS", "default.vert.glsl"}, {"FS", "custom.frag.glsl"}});
    // Placed last, so its loading shows the refused and replaced entries do not stop the manifest.
    entries.push_back({{"Name", "After"}, {"VS", "default.vert.glsl"}, {"FS", "custom.frag.glsl"}});
    folder.Write("config/shader.manifest", nlohmann::json{{"Shader", entries}}.dump());
    OpenWindow();
    testing::internal::CaptureStderr();
    StartGraphics();
    const std::string errors = testing::internal::GetCapturedStderr();

    const ShaderManager& shaders = graphics->mShaderManager;
    for (const Case& c : cases) {
        // Matched in full, trailing newline included.
        const std::string refusal = "[Resource] config/shader.manifest : entry \"" +
                                    std::string(c.name) +
                                    "\" skipped, the debug renderer draws with the built-in "
                                    "program\n";
        EXPECT_EQ(errors.find(refusal) != std::string::npos, c.refused) << c.name << "\n" << errors;
        // For "Default" the manifest's custom file is expected; for "Text" the built-in
        // text.frag.glsl, meaning the built-in replaced the game's.
        const std::string fragmentFile = c.fragmentFile ? c.fragmentFile : "custom.frag.glsl";
        EXPECT_EQ(shaders.Find(c.name)->mFragmentPath, ShaderDirectory + fragmentFile) << c.name;
    }
    // Refusals and replacements are not manifest faults.
    EXPECT_EQ(errors.find(kManifestError), std::string::npos) << "the manifest goes on";
    EXPECT_EQ(shaders.Find("After")->mFragmentPath, "resource/shader/custom.frag.glsl");
    // A name never loaded finds nothing, unlike an unlinked one, which finds "Default".
    EXPECT_EQ(shaders.Find("Missing"), nullptr);
}

// A game's "Default" that does not link stays listed, and the built-in one serves in its place,
// also for the programs that fall back to "Default".
TEST_F(GraphicsTest, BuiltInDefaultServesWhileTheGamesDoesNotLink)
{
    // Both entries point at a fragment file that does not exist, so neither can link.
    folder.Write("config/shader.manifest", R"({"Shader": [
        {"Name": "Default", "VS": "default.vert.glsl", "FS": "missing.frag.glsl"},
        {"Name": "Broken", "VS": "default.vert.glsl", "FS": "missing.frag.glsl"}]})");
    Start();
    const ShaderManager& shaders = graphics->mShaderManager;
    // The raw map still holds the game's unlinked "Default".
    EXPECT_FALSE(shaders.mShaders.at("Default")->IsLinked());
    for (const char* name : {"Default", "Broken"}) {
        ASSERT_NE(shaders.Find(name), nullptr) << name;
        // Find answers both names with the built-in default program, identified by its fragment
        // path.
        EXPECT_EQ(shaders.Find(name)->mFragmentPath, "resource/shader/default.frag.glsl") << name;
    }
}

// A fragment stage is refused as a vertex shader only for code that sets gl_Position: comments
// and longer names that contain it do not count.
TEST_F(GraphicsTest, OnlyAFragmentStageThatSetsGlPositionIsTakenForAVertexShader)
{
    // Each case names a fragment file and whether a program using it as its fragment stage should
    // link.
    struct Case {
        const char* name;
        const char* fragmentFile;
        bool linked;
    } cases[] = {
        {"LineComment", "linecomment.frag.glsl", true},
        {"BlockComment", "blockcomment.frag.glsl", true},
        {"LongerName", "longername.frag.glsl", true},
        {"VertexShader", "default.vert.glsl", false},
        {"ComponentsSet", "components.vert.glsl", false},
    };
    // gl_Position appears only after a line comment, which the scan must skip.
    folder.Write("resource/shader/linecomment.frag.glsl",
                 "#version 330 core\nout vec4 fragColor;\n"
                 "void main() { fragColor = vec4(1.0); } // gl_Position = vec4(0.0);\n");
    // gl_Position sits inside a block comment spanning two lines.
    folder.Write("resource/shader/blockcomment.frag.glsl",
                 "#version 330 core\nout vec4 fragColor;\n/* the vertex stage does\n"
                 "   gl_Position = projection * position; */\n"
                 "void main() { fragColor = vec4(1.0); }\n");
    // gl_Position appears only as part of a longer identifier.
    folder.Write("resource/shader/longername.frag.glsl",
                 "#version 330 core\nout vec4 fragColor;\n"
                 "void main() { vec4 my_gl_Position = vec4(1.0); fragColor = my_gl_Position; }\n");
    // Assigns gl_Position through a swizzle split by a comment and spaces, and through an index,
    // so the scan must see past both.
    folder.Write("resource/shader/components.vert.glsl",
                 "#version 330 core\nlayout(location = 0) in vec3 aPosition;\n"
                 "void main() { gl_Position /* all but w */ . xyz = aPosition; gl_Position[3] = "
                 "1.0; }\n");
    // The driver takes a text it has compiled as a vertex stage for a compiled fragment stage too,
    // so components.vert.glsl is compiled as one first, as default.vert.glsl was at start-up.
    nlohmann::json entries = nlohmann::json::array();
    // This entry comes first so components.vert.glsl is compiled as a vertex stage before any
    // entry uses it as a fragment stage.
    entries.push_back(
        {{"Name", "Components"}, {"VS", "components.vert.glsl"}, {"FS", "linecomment.frag.glsl"}});
    for (const Case& c : cases)
        entries.push_back({{"Name", c.name}, {"VS", "default.vert.glsl"}, {"FS", c.fragmentFile}});
    folder.Write("config/shader.manifest", nlohmann::json{{"Shader", entries}}.dump());
    OpenWindow();
    testing::internal::CaptureStdout();
    StartGraphics();
    const std::string output = testing::internal::GetCapturedStdout();

    const ShaderManager& shaders = graphics->mShaderManager;
    EXPECT_TRUE(shaders.mShaders.at("Components")->IsLinked());
    size_t refused = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(shaders.mShaders.at(c.name)->IsLinked(), c.linked) << c.name << "\n" << output;
        // Counts the cases expected not to link, here the two vertex files.
        refused += c.linked ? 0 : 1;
    }
    // The driver takes each refused file for a compiled fragment stage; the scan refuses it.
    size_t reported = 0;
    const std::string line = "Compile Error! : the fragment stage is a vertex shader\n";
    // Searching again from at + 1 counts every occurrence, each at a distinct start.
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
        ++reported;
    // Each refused file must be reported exactly once.
    EXPECT_EQ(reported, refused) << output;
}

TEST_F(GraphicsTest, BrokenAndMissingShaderFilesAreReportedAndTheirProgramsStay)
{
    // A fragment file with a syntax error in main.
    folder.Write("resource/shader/broken.frag.glsl",
                 "#version 330 core\nvoid main() { nonsense }\n");
    // One entry each for a bad fragment stage, a missing vertex file, and a vertex file given as
    // the fragment stage.
    folder.Write("config/shader.manifest", R"({"Shader": [
        {"Name": "Broken", "VS": "default.vert.glsl", "FS": "broken.frag.glsl"},
        {"Name": "NoVertex", "VS": "missing.vert.glsl", "FS": "default.frag.glsl"},
        {"Name": "Swapped", "VS": "default.vert.glsl", "FS": "default.vert.glsl"}]})");
    OpenWindow();
    testing::internal::CaptureStdout();
    StartGraphics();
    const std::string output = testing::internal::GetCapturedStdout();

    // The expected lines follow the entries in manifest order, and the closing
    // "ShaderManager::Init() : " places all of them before the manager's own summary line.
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
        // A program object was still created even though linking failed.
        EXPECT_NE(stored->mProgram, 0u) << name;
        // Find hands out the very same program as "Default" for each unlinked name.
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
    // The expected phases in order: OpenGL setup, the built-in link, the managers' pre-init,
    // primitives, splash, the managers' init, models and the total.
    ExpectInOrder(output, {"GraphicsSystem::Init() : OpenGL : ",
                           "[Graphics][Shader] Shader Program Link Success! ID : ",
                           "ShaderManager::PreInit() : ", "TextureManager::PreInit() : ",
                           "GraphicsSystem::Init() : Default Primitive : ",
                           "GraphicsSystem::Init() : Splash : ", "TextureManager::Init() : ",
                           "ShaderManager::Init() : ", "GraphicsSystem::Init() : Model : ",
                           "GraphicsSystem::Init() : TOTAL : "});
    // Takes the "Default Primitive" line from its label up to the next newline.
    const size_t primitive = output.find("Default Primitive : ");
    const std::string line = output.substr(primitive, output.find('\n', primitive) - primitive);
    // That line must carry no millisecond timing.
    EXPECT_EQ(line.find(" ms"), std::string::npos) << line;
}

} // namespace
} // namespace Vessin
