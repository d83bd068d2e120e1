// The game maker's guide and its example games: the examples run as the guide says, and every
// code block that the guide ties to one of their files agrees with that file, so the two cannot
// drift apart.
#include "blackbox/blackboxrun.h"
#include "blackbox/privatedisplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Vessin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
const fs::path kGuide = fs::path(VESSIN_SOURCE_DIR) / "docs" / "making-a-game.md";
const fs::path kExample = fs::path(VESSIN_SOURCE_DIR) / "docs" / "example";
const fs::path kPlatformer = fs::path(VESSIN_SOURCE_DIR) / "docs" / "platformer";
const fs::path kTopDown = fs::path(VESSIN_SOURCE_DIR) / "docs" / "topdown";
const fs::path kGridPuzzle = fs::path(VESSIN_SOURCE_DIR) / "docs" / "gridpuzzle";
const fs::path kTowerDefence = fs::path(VESSIN_SOURCE_DIR) / "docs" / "towerdefence";

// A code block of the guide under a marker line "<!-- file: PATH -->" (the block is the whole
// file) or "<!-- part of: PATH -->" (the block is contained in the file); PATH is relative to the
// example folder. The markers "<!-- platformer file: PATH -->" and "<!-- platformer part of: PATH
// -->" tie the platformer recipes' blocks to the platformer folder the same way, and "topdown",
// "gridpuzzle" or "towerdefence" in place of "platformer" the other recipes' blocks to theirs.
struct MarkedBlock {
    fs::path folder;
    std::string path;
    bool whole = false;
    std::string text;
    int line = 0;
};

struct Marker {
    const char* prefix;
    const fs::path* folder;
    bool whole;
};

const Marker kMarkers[] = {{"<!-- file: ", &kExample, true},
                           {"<!-- part of: ", &kExample, false},
                           {"<!-- platformer file: ", &kPlatformer, true},
                           {"<!-- platformer part of: ", &kPlatformer, false},
                           {"<!-- topdown file: ", &kTopDown, true},
                           {"<!-- topdown part of: ", &kTopDown, false},
                           {"<!-- gridpuzzle file: ", &kGridPuzzle, true},
                           {"<!-- gridpuzzle part of: ", &kGridPuzzle, false},
                           {"<!-- towerdefence file: ", &kTowerDefence, true},
                           {"<!-- towerdefence part of: ", &kTowerDefence, false}};

std::vector<MarkedBlock> MarkedBlocks(const std::string& guide)
{
    std::vector<MarkedBlock> blocks;
    std::istringstream in(guide);
    std::string line;
    int number = 0;
    const auto next = [&] {
        return static_cast<bool>(std::getline(in, line)) && ++number;
    };
    while (next()) {
        MarkedBlock block;
        for (const Marker& marker : kMarkers) {
            const std::string prefix = marker.prefix;
            if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + 4) {
                block.folder = *marker.folder;
                block.path = line.substr(prefix.size(), line.size() - prefix.size() - 4);
                block.whole = marker.whole;
            }
        }
        if (block.path.empty())
            continue;
        block.line = number;
        // The fence must follow the marker at once; a block without one is kept empty and fails.
        if (next() && line.rfind("```", 0) == 0) {
            while (next() && line.rfind("```", 0) != 0)
                block.text += line + "\n";
        }
        blocks.push_back(block);
    }
    return blocks;
}

// True when every member of part is in whole with a contained value, and every element of an
// array part is contained, in order, in a distinct element of the whole array.
bool Contains(const json& whole, const json& part)
{
    if (part.is_object()) {
        if (!whole.is_object())
            return false;
        for (auto it = part.begin(); it != part.end(); ++it) {
            if (!whole.contains(it.key()) || !Contains(whole.at(it.key()), it.value()))
                return false;
        }
        return true;
    }
    if (part.is_array()) {
        if (!whole.is_array())
            return false;
        std::size_t at = 0;
        for (const json& element : part) {
            while (at < whole.size() && !Contains(whole[at], element))
                ++at;
            if (at++ >= whole.size())
                return false;
        }
        return true;
    }
    return whole == part;
}

// Contains, at the top of whole or at any value nested in it.
bool FoundIn(const json& whole, const json& part)
{
    if (Contains(whole, part))
        return true;
    if (whole.is_structured()) {
        for (const json& value : whole) {
            if (FoundIn(value, part))
                return true;
        }
    }
    return false;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The lines of text that are not blank, without their indentation.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!Trimmed(line).empty())
            lines.push_back(Trimmed(line));
    }
    return lines;
}

// A JSON part may be a member ("Key": {...}) written without the braces around it.
json ParsePart(const std::string& text)
{
    const std::string start = Trimmed(text.substr(0, text.find('\n')));
    const bool bare = !start.empty() && start[0] != '{' && start[0] != '[';
    return json::parse(bare ? "{" + text + "}" : text);
}

// Whether a block marked "part of" is contained in the file: a JSON block as a subset of the
// file's JSON, any other block as lines that the file has in the same order (an earlier version
// of a script the guide grows step by step).
bool PartOf(const std::string& file, const std::string& path, const std::string& block)
{
    if (fs::path(path).extension() == ".lua") {
        const std::vector<std::string> fileLines = Lines(file);
        std::size_t at = 0;
        for (const std::string& line : Lines(block)) {
            while (at < fileLines.size() && fileLines[at] != line)
                ++at;
            if (at++ >= fileLines.size())
                return false;
        }
        return true;
    }
    return FoundIn(json::parse(file), ParsePart(block));
}

TEST(MakingAGameTest, ExcerptsThatDifferFromTheFileAreRefused)
{
    const std::string scene =
        R"({"Scene": [{"Name": "A", "Components": {"Sprite": {"Texture Name": "floor"}}},
                      {"Name": "B"}]})";
    const std::string script = "local a = 1\n\nfunction Update(dt)\n    a = a + dt\nend\n";
    struct Case {
        std::string path;
        std::string block;
        bool contained;
    };
    const std::vector<Case> cases = {
        {"s.scene", R"({"Scene": [{"Name": "A"}, {"Name": "B"}]})", true},
        {"s.scene", "\"Sprite\": {\"Texture Name\": \"floor\"}", true},
        {"s.scene", "\"Sprite\": {\"Texture Name\": \"ball\"}", false},
        {"s.scene", "\"Sprite\": {\"TextureName\": \"floor\"}", false},
        {"s.scene", R"({"Scene": [{"Name": "B"}, {"Name": "A"}]})", false},
        {"s.lua", "function Update(dt)\nend\n", true},
        {"s.lua", "function Update(dt)\n    a = a - dt\nend\n", false},
        {"s.lua", "function Update(dt)\nlocal a = 1\n", false},
    };
    for (const Case& c : cases) {
        const std::string& file = c.path == "s.lua" ? script : scene;
        EXPECT_EQ(PartOf(file, c.path, c.block), c.contained) << c.block;
    }
}

TEST(MakingAGameTest, GuideCodeBlocksAgreeWithTheExampleFiles)
{
    const std::string guide = ReadWholeFile(kGuide);
    ASSERT_FALSE(guide.empty()) << kGuide;
    const std::vector<MarkedBlock> blocks = MarkedBlocks(guide);
    std::vector<fs::path> shown;
    for (const MarkedBlock& block : blocks) {
        SCOPED_TRACE("making-a-game.md line " + std::to_string(block.line) + ": " + block.path);
        ASSERT_FALSE(block.text.empty()) << "no code block right below the marker";
        const fs::path file = block.folder / block.path;
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const std::string text = ReadWholeFile(file);
        if (block.whole)
            EXPECT_EQ(block.text, text);
        else
            EXPECT_TRUE(PartOf(text, block.path, block.text)) << block.text;
        shown.push_back(file);
    }
    // Every file of the examples is shown by at least one block.
    for (const fs::path& folder : {kExample, kPlatformer, kTopDown, kGridPuzzle, kTowerDefence}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            EXPECT_NE(std::find(shown.begin(), shown.end(), entry.path()), shown.end())
                << entry.path() << " is in an example but not in the guide";
        }
    }
}

// As the guide says: an example's files over a copy of the shipped game.
void CopyExample(const BlackBoxRun& run, const fs::path& example)
{
    fs::copy(example, run.GameDir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// No report of a bad scene, script or texture, nor of a sanitizer, nor any of the extra texts.
void ExpectNoReport(const std::string& out, const std::vector<const char*>& extra = {})
{
    std::vector<const char*> reports = {"[Serialization]", "[Deserialize", "[SpriteComponent]",
                                        "[Lua Script]",    "SCRIPT:",      "Sanitizer",
                                        ": runtime error:"};
    reports.insert(reports.end(), extra.begin(), extra.end());
    for (const char* report : reports)
        EXPECT_EQ(out.find(report), std::string::npos) << report << "\n" << out;
}

// Runs the game until it prints the line, then ends it as a user would; the whole output.
std::string RunUntilThenStop(BlackBoxRun& run, const std::string& line)
{
    run.Start();
    EXPECT_TRUE(run.WaitForOutput(line)) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    return run.Output();
}

TEST(MakingAGameTest, ExampleGameRunsAndTheBallBouncesOnThePaddle)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready());
    BlackBoxRun run;
    CopyExample(run, kExample);
    // The ball falls straight onto the paddle, so it bounces back up and comes down again.
    const std::string out = RunUntilThenStop(run, "[Paddle] Bounce 2\n");
    for (const char* line : {"[Paddle] Ready\n", "[Ball] Dropped\n", "[Paddle] Bounce 1\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    ExpectNoReport(out, {"[Animation]", "Unable to find sound", "[Ball] Lost"});
}

// The platformer recipes' files over a copy of the shipped game load and start without a report;
// what they do is tested in tests/scripting/platformerguide_test.cpp.
TEST(MakingAGameTest, PlatformerExampleStartsWithoutAReport)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready());
    BlackBoxRun run;
    CopyExample(run, kPlatformer);
    ExpectNoReport(run.RunUntilStartedThenStop());
}

// The top-down recipes' files over a copy of the shipped game: enemies come from their prefab
// without a report; what they and the player do is tested in
// tests/scripting/topdownguide_test.cpp.
TEST(MakingAGameTest, TopDownExampleSpawnsEnemiesWithoutAReport)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready());
    BlackBoxRun run;
    CopyExample(run, kTopDown);
    ExpectNoReport(RunUntilThenStop(run, "[Spawner] Enemy 2\n"));
}

// The grid puzzle's files over a copy of the shipped game: the title finds the numbered levels
// and shows the first; what the puzzle does is tested in tests/scripting/gridpuzzleguide_test.cpp.
TEST(MakingAGameTest, GridPuzzleExampleOffersTheFirstLevelWithoutAReport)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready());
    BlackBoxRun run;
    CopyExample(run, kGridPuzzle);
    ExpectNoReport(RunUntilThenStop(run, "[Title] Level 1\n"), {"[Progress]"});
}

// The tower defence's files over a copy of the shipped game: the spawner reads the route and sends
// enemies from their prefab without a report (a missing waypoint would print "Cannot find
// waypoint"); what they, the tower, the popup and the speed button do is tested in
// tests/scripting/towerdefenceguide_test.cpp.
TEST(MakingAGameTest, TowerDefenceExampleSendsEnemiesWithoutAReport)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready());
    BlackBoxRun run;
    CopyExample(run, kTowerDefence);
    ExpectNoReport(RunUntilThenStop(run, "[Spawner] Enemy 2\n"), {"Cannot find waypoint"});
}

} // namespace
} // namespace Vessin
