/*
 * Puts hostile entries into a run's copy of the game folder, in place of shipped files or beside
 * them: folders, named pipes, symbolic links, and texts that are malformed, nested too deep, too
 * large, out of range or of the wrong types. Each row of kRuns is one program start that waits
 * until every expected report line has shown, quits with SIGTERM and checks for exit code 0, each
 * line, no texture loaded under the backslash name, and a scene file left as it was. A second test
 * has a Lua script write a scene of about 480 MiB and ask for it, then checks the single refusal,
 * that the game goes on, and the peak memory.
 */
#include "blackbox/blackboxrun.h"
#include "blackbox/scriptscene.h"
#include "tests/audio/soundfixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

// What stands at a path of the game folder copy in place of the shipped file.
enum class Kind { Text, Folder, Pipe, Link };

// One entry to place; the path is relative to the copy that the run's GameDir names.
struct HostileFile {
    std::string path;
    Kind kind;
    std::string text; // the contents of a Text, the target of a Link
};

// One program run with several hostile files; the expected lines tell the files apart. A line
// given as "a|b" must have a line starting with a and ending with b.
struct HostileRun {
    // Also the test's name suffix through the instantiation's lambda, so it holds only letters.
    const char* name;
    std::vector<HostileFile> files;
    // Each entry is checked by HasLine, either as a plain substring or in the "start|end" form.
    std::vector<std::string> expected;
};

// A chain of game objects, each the only child of the one before.
std::string NestedChildren(int levels, const std::string& innermost)
{
    // For example, two levels around L give an object whose "Children" holds one object whose
    // "Children" holds L; the opening text leaves each object open, and each "]}" closes one array
    // and the object around it.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"Name": "N", "Tag": "", "Prefab": "", "Children": [)";
    text += innermost;
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

std::string ShippedPng()
{
    // The bytes of a valid shipped texture, placed under a hostile name so that only the name can
    // make the load fail.
    return ReadWholeFile(fs::path(VESSIN_GAME_DIR) / "resource/textures/editor_no_texture.png");
}

// A link in place of a file of the copy a run plays to the shipped game's own file, whole and
// readable, but outside the copy.
HostileFile ShippedLink(const std::string& relativePath)
{
    // The target is the shipped file's own path, so the link resolves to a readable file that lies
    // outside the copy.
    return {relativePath, Kind::Link, (fs::path(VESSIN_GAME_DIR) / relativePath).string()};
}

const std::string kLeaf = R"({"Name": "Leaf", "Tag": "", "Prefab": ""})";

// One object more than a scene holds (8192), the first with a misspelt component.
std::string TooManyObjects()
{
    // The first object carries the component name "RigidBody", which the expected warning reports
    // as unknown.
    std::string text = R"({"Scene": [{"Name": "Floor", "Tag": "", "Prefab": "",
        "Components": {"RigidBody": {}}})";
    // One Floor plus 8192 leaves makes 8193 objects.
    for (int i = 0; i < 8192; ++i)
        text += ", " + kLeaf;
    return text + "]}";
}
// 1e308 still fits a double; the expected warning for far.prefab says the engine reads this "x" as
// 0. Its first 60 characters also make the truncated prefab.
const std::string kHugeFloat = R"({"Name": "Far", "Tag": "", "Prefab": "", "Components":
    {"Transform": {"Enabled": true, "Position": {"x": 1e308, "y": 0, "z": 0},
                   "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}})";

void Place(const BlackBoxRun& run, const HostileFile& file)
{
    const fs::path path = run.GameDir() / file.path;
    // remove_all removes a symbolic link itself rather than its target, so the shipped game folder
    // is never touched.
    fs::remove_all(path);
    // Creates missing parents first, so paths into a fresh folder such as art/ can be placed.
    fs::create_directories(path.parent_path());
    switch (file.kind) {
    case Kind::Text:
        run.WriteFile(file.path, file.text);
        break;
    case Kind::Folder:
        fs::create_directories(path);
        break;
    case Kind::Pipe:
        // A failing ASSERT here returns only from Place, and the read-write mode 0600 is for the
        // owner alone.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        break;
    case Kind::Link:
        // The text is stored as given, so relative targets such as "." and "../art" resolve from
        // the folder that holds the link.
        fs::create_symlink(file.text, path);
        break;
    }
}

// Without a bar, the expected text may sit anywhere in the output. With one, each occurrence of
// the start is tried, and the text from there to the next newline must end with the end text. For
// example, "Audio: |resource/sounds/bump.wav: outside the game folder" matches a line "Audio:
// x/resource/sounds/bump.wav: outside the game folder" followed by a newline. The start need not
// open the line, and a last line with no newline never matches.
bool HasLine(const std::string& out, const std::string& expected)
{
    const std::size_t bar = expected.find('|');
    if (bar == std::string::npos)
        return out.find(expected) != std::string::npos;
    const std::string start = expected.substr(0, bar);
    const std::string end = expected.substr(bar + 1) + "\n";
    // Advancing by one also tries occurrences of the start that overlap the one before.
    for (std::size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
        const std::size_t lineEnd = out.find('\n', at);
        if (lineEnd != std::string::npos &&
            out.compare(lineEnd + 1 - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

const char* const kConfigParse =
    "[App][Config] Serialization : PARSE ERROR ! File is Invalid or Corrupted!\n";
const char* const kSceneParse =
    "[Serialization][ERROR] JSON Parse Error! File is Invalid or Corrupted!\n"
    "File is : resource/scene/logo.scene\n";
// The trailing bar makes this a start; appending a file name, as in "...Not loaded :
// |empty.prefab", asks for a line that ends with that name, whatever folder comes before it.
const char* const kPrefabNotLoaded = "[Prefab Resource Manager] Not loaded : |";
const char* const kModelError = "[Resource][Model] Loading Error : \n";
// The assertion report of a texture that fails to load.
const char* const kTextureReport = "Message:\nTEXTURE MANAGER : Texture Load FAILED!\n";

// Each row names its files and the lines that tell them apart; the rows run as separate program
// starts.
const HostileRun kRuns[] = {
    {"FoldersPipesAndDevices",
     {{"config/config.config", Kind::Folder, ""},
      {"resource/scene/logo.scene", Kind::Pipe, ""},
      {"resource/textures/SplashScreen.png", Kind::Pipe, ""},
      {"resource/prefabs/pipe.prefab", Kind::Pipe, ""},
      {"resource/prefabs/folder.prefab", Kind::Folder, ""},
      {"resource/shader/zero.frag.glsl", Kind::Link, "/dev/zero"},
      {"config/shader.manifest", Kind::Text,
       R"({"Shader": [{"Name": "Zero", "VS": "default.vert.glsl", "FS": "zero.frag.glsl"}]})"},
      {"config/model.manifest", Kind::Pipe, ""}},
     {kConfigParse, kSceneParse, "TEXTURE MANAGER : Key: SplashScreen\n",
      // The shipped sentry alone.
      "[Prefab Resource Manager] Prefabs Found : 1\n",
      "[Graphics][Shader] Cannot open shader file : resource/shader/zero.frag.glsl\n",
      "[Resource] Error Parsing manifest : config/model.manifest\n"}},
    {"APipeForTheEngineLogWhichATextureThatFailsAtStartWritesTo",
     {{"temp/engine.log", Kind::Pipe, ""},
      {"resource/textures/broken.png", Kind::Text, "not a png"}},
     {"TEXTURE MANAGER : Texture Load FAILED!\nTEXTURE MANAGER : Key: broken\n",
      "[Engine][Log] temp/engine.log: is not a regular file; its lines go to the standard error "
      "stream.\n",
      kTextureReport}},
    {"AFileForTheLogFolderWhichATextureThatFailsAtStartWritesTo",
     {{"temp", Kind::Text, "not a folder"},
      {"resource/textures/broken.png", Kind::Text, "not a png"}},
     {"[Engine][Log] temp/engine.log: temp is not a folder; its lines go to the standard error "
      "stream.\n",
      kTextureReport}},
    // Found through the link, opened through the gate and refused by the decoders.
    {"AFolderLinkedFromInsideTheGameFolder",
     {{"art/nosound.wav", Kind::Text, MakeWav(0, 0.0f)},
      {"art/linkedbroken.png", Kind::Text, "not a png"},
      {"art/loop", Kind::Link, "."},
      {"resource/shared", Kind::Link, "../art"}},
     {"resource/shared/nosound.wav: WAV file without any sound\n",
      "TEXTURE MANAGER : Key: linkedbroken\n"}},
    {"LinksLeadingOutOfTheGameFolder",
     {ShippedLink("resource/textures/SplashScreen.png"),
      ShippedLink("resource/font/Vessinfont.ttf"), ShippedLink("resource/prefabs/sentry.prefab"),
      ShippedLink("resource/animation/spinner.anim"), ShippedLink("resource/sounds/bump.wav"),
      ShippedLink("config/model.manifest")},
     {"TEXTURE MANAGER : Texture Load FAILED!\nTEXTURE MANAGER : Key: SplashScreen\n",
      "ERROR::FREETYPE: Failed to load font\n",
      "[Resource] Error Parsing manifest : config/model.manifest\n",
      std::string(kPrefabNotLoaded) + "resource/prefabs/sentry.prefab",
      "File is : |resource/animation/spinner.anim", "\toutside the game folder\n",
      "Audio: |resource/sounds/bump.wav: outside the game folder"}},
    {"NumbersBeyondRangeDeepNestingAVertexStageAsFragmentBackslashNames",
     {{"config/config.config", Kind::Text,
       R"({"WindowWidth": 1e309, "WindowHeight": 720, "isMaximized": false, "isFullScreen": false})"},
      {"resource/scene/logo.scene", Kind::Text, R"({"Scene": [{"Name": "A", "z": 1e309}]})"},
      {"resource/prefabs/deepjson.prefab", Kind::Text, NestedChildren(10000, kLeaf)},
      {"resource/prefabs/deepchildren.prefab", Kind::Text, NestedChildren(100, kLeaf)},
      {"resource/prefabs/far.prefab", Kind::Text, kHugeFloat},
      {"resource/textures/..\\..\\config\\x.png", Kind::Text, ShippedPng()},
      {"config/shader.manifest", Kind::Text,
       R"({"Shader": [{"Name": "Swapped", "VS": "default.vert.glsl", "FS": "default.vert.glsl"}]})"},
      {"resource/model/huge.json", Kind::Text,
       R"({"v": [[1e309, 0, 0, 0, 0, 1, 0, 0]], "i": [0]})"},
      {"config/model.manifest", Kind::Text,
       R"({"Model": [{"Name": "Huge", "Path": "resource\\model\\huge.json"}]})"}},
     {kConfigParse, kSceneParse, "nested deeper than 256 levels\n",
      std::string(kPrefabNotLoaded) + "deepjson.prefab",
      "children are nested deeper than 64 levels\n",
      std::string(kPrefabNotLoaded) + "deepchildren.prefab",
      "[Serialization][WARNING] |far.prefab : \"x\" is not a finite number; it is read as 0.",
      "[Graphics][Shader] Shader Program Link Error! : a stage did not compile\n", kModelError}},
    {"TruncatedEmptyAndWrongTypes",
     {{"config/config.config", Kind::Text,
       R"({"WindowWidth": "wide", "WindowHeight": 720, "isMaximized": 1, "isFullScreen": false})"},
      {"resource/scene/logo.scene", Kind::Text,
       "{\"Scene\": [" + NestedChildren(100, kLeaf) + "]}"},
      {"resource/prefabs/empty.prefab", Kind::Text, ""},
      {"resource/prefabs/truncated.prefab", Kind::Text, kHugeFloat.substr(0, 60)},
      {"resource/prefabs/types.prefab", Kind::Text, R"({"Name": 3, "Tag": [], "Prefab": {}})"},
      {"config/shader.manifest", Kind::Text, R"({"Shader": [{"Name": 1, "VS": 2, "FS": 3}]})"},
      {"config/model.manifest", Kind::Text,
       R"({"Model": [{"Name": "M", "Path": 5}, {"Name": "E", "Path": "resource/model/e.json"}]})"},
      {"resource/model/e.json", Kind::Text, ""}},
     {"[App][Config] TYPE ERROR !! A value has the wrong type.\n",
      "[Serialization][ERROR] Unknown Error...\n", std::string(kPrefabNotLoaded) + "empty.prefab",
      std::string(kPrefabNotLoaded) + "truncated.prefab",
      std::string(kPrefabNotLoaded) + "types.prefab",
      "[Resource] Error Parsing manifest : config/shader.manifest\n", kModelError}},
    {"MisspeltComponentsAndASceneLargerThanTheEngineHolds",
     {{"resource/scene/logo.scene", Kind::Text, TooManyObjects()},
      {"resource/prefabs/misspelt.prefab", Kind::Text,
       R"({"Name": "Crate", "Tag": "", "Prefab": "", "Components": {"Sprites": {}}})"}},
     {"[Serialization][WARNING] resource/scene/logo.scene : object \"Floor\" has the unknown "
      "component \"RigidBody\"; it is skipped.\n",
      "[Serialization][ERROR] resource/scene/logo.scene is too large: a scene holds at most 8192 "
      "game objects.\n",
      "[Serialization][WARNING] |misspelt.prefab : object \"Crate\" has the unknown component "
      "\"Sprites\"; it is skipped."}},
};

// Google Test prints a failing parameter through this, so the row's name shows in place of the
// struct's bytes.
void PrintTo(const HostileRun& run, std::ostream* out)
{
    *out << run.name;
}

class HostileFilesTest : public ::testing::TestWithParam<HostileRun> {};

// One program start per row, so that each row has the test's time to itself.
TEST_P(HostileFilesTest, EveryLoaderReportsItsHostileFilesAndTheRunEndsCleanly)
{
    const HostileRun& c = GetParam();
    BlackBoxRun run;
    for (const HostileFile& file : c.files)
        Place(run, file);
    const fs::path scene = run.GameDir() / "resource/scene/logo.scene";
    // symlink_status looks at the entry itself, so only a real scene file, not a pipe or a link,
    // is read before the run and compared after it.
    const bool sceneIsFile = fs::is_regular_file(fs::symlink_status(scene));
    const std::string sceneBefore = sceneIsFile ? ReadWholeFile(scene) : "";

    // The quit waits for the lines: a load still running long after a quit is ended.
    run.Start();
    // The result is left unchecked; after the quit, the loop below reports each missing line on
    // its own.
    run.WaitForOutput([&](const std::string& out) {
        return std::all_of(c.expected.begin(), c.expected.end(),
                           [&](const std::string& line) { return HasLine(out, line); });
    });
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    for (const std::string& line : c.expected)
        EXPECT_TRUE(HasLine(out, line)) << line << "\n" << out;
    // Checked in every row. The file placed as "..\..\config\x.png" must never be loaded as a
    // texture key, and rows without it pass this trivially.
    EXPECT_EQ(out.find("TEXTURE MANAGER : Key: ..\\..\\config\\x\n"), std::string::npos) << out;
    // The engine must only read the scene; the contents after the run equal those before it.
    if (sceneIsFile) {
        EXPECT_EQ(ReadWholeFile(scene), sceneBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileFilesTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<HostileRun>& info) {
                             return std::string(info.param.name);
                         });

// A script writes a 480 MB scene of small numbers, under the data-file size limit but twenty
// times that once read whole, and asks for it: the read stops at its memory limit, the file is
// named, and the game goes on in its scene.
TEST(ScriptWrittenFileTest, ASceneTooLargeToReadIsNamedAndTheGameGoesOn)
{
    BlackBoxRun run;
    // Each write of ",0" repeated 524288 times is 1 MiB, so 480 of them give about 480 MiB. The
    // script asks for the scene once, guarded by a global flag, and then counts 61 updates after
    // the request before it calls ExitGame.
    run.WriteFile("resource/scripts/writer.lua", R"(
local path = "resource/scene/big.scene"
local after = 0
function Update(dt)
    if _G.asked then
        -- A pass runs at most 60 steps: the 61st comes after the load was tried.
        after = after + 1
        Console.WriteLine("W still running")
        if after == 61 then Engine.ExitGame() end
        return
    end
    _G.asked = true
    local file = assert(io.open(path, "w"))
    file:write('{"Scene": [], "Padding": [0')
    local part = string.rep(",0", 512 * 1024)
    for i = 1, 480 do assert(file:write(part)) end
    file:write("]}")
    file:close()
    SceneManager:ChangeScene(path)
end
)");
    // The start scene is replaced by one object running the writer, so the script runs from the
    // first update.
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Writer", {"resource/scripts/writer.lua"})}));
    const std::string out = RunScripts(run);
    const std::string refused = "[Serialization][ERROR] resource/scene/big.scene would take more "
                                "than 128 MiB of memory once read; it is not loaded.\n";
    // The refusal must be there exactly once: the second search, from one past the first hit, must
    // find nothing.
    const std::size_t at = out.find(refused);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(refused, at + 1), std::string::npos) << "the request is not tried again";
    // The script's line after the refusal shows that the game went on updating in its scene.
    EXPECT_NE(out.find("W still running\n", at), std::string::npos) << out;
    // A positive peak shows the measurement was taken; 1536 * 1024 kilobytes is 1.5 GiB, far below
    // twenty times the 480 MiB file.
    EXPECT_GT(run.PeakResidentKilobytes(), 0);
    EXPECT_LT(run.PeakResidentKilobytes(), 1536 * 1024) << "peak resident kilobytes";
}

} // namespace
} // namespace Vessin
