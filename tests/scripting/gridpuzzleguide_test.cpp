// The grid puzzle of the game maker's guide, run from docs/gridpuzzle in an engine on the fake
// platform: the title tells the puzzle scene its level through _G, a scripted sequence of moves
// solves level 1 and writes the progress file into the shipped save/ folder, undo takes moves
// back, and keys that come in one pass are all played (a key tapped twice within two passes,
// once), whether each pass of the frame loop takes one step or many.
#include "scripting/guideexample.h"

#include "graphics/uitextcomponent.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/transformcomponent.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

// INPUT_KEY codes of the keys the scripts read.
constexpr int kReturn = 13;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kZ = 90;
// Passes a test waits at most for the game to get somewhere; far beyond what it needs.
constexpr int kPatience = 600;

class GridPuzzleGuideTest : public GuideExampleTest {
protected:
    void SetUp() override { CopyExample("gridpuzzle"); }

    GameObject* Find(const std::string& name)
    {
        return engine->mFactory->FindGameObjectByName(name);
    }

    std::string LabelText()
    {
        GameObject* label = Find("Label");
        return label ? label->GetComponentText()->mText : "";
    }

    // Where a piece stands in the world (the first of its name).
    glm::vec2 At(const std::string& name)
    {
        GameObject* piece = Find(name);
        EXPECT_NE(piece, nullptr) << name;
        return piece ? glm::vec2(piece->GetComponentTransform()->position) : glm::vec2(-99.0f);
    }

    std::string MovesText()
    {
        GameObject* moves = Find("Moves");
        return moves ? moves->GetComponentText()->mText : "";
    }

    // Passes until the condition holds; false when the game never gets there.
    template <class Condition> bool PassUntil(Condition condition)
    {
        for (int pass = 0; pass < kPatience; ++pass) {
            if (condition())
                return true;
            Pass();
        }
        return condition();
    }

    // Presses and releases the keys within one pass, then lets a pass read the releases, so
    // that the same key can be pressed again in the next.
    void Tap(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            platform.PressKey(key);
            platform.ReleaseKey(key);
        }
        Pass();
        Pass();
    }

    // From the title to the puzzle scene, with the level the title shows.
    void PlayChosenLevel()
    {
        Tap({kReturn});
        ASSERT_TRUE(PassUntil([&] { return Find("Board") != nullptr && Find("Label") == nullptr; }))
            << "Return on the title loads the puzzle scene";
    }

    std::string Progress() { return ReadWholeFile(folder->Path() / "save" / "progress.txt"); }
};

// A solution of level 1 (resource/levels/1.txt): the upper box goes left onto its goal, the
// lower one down and left onto the other.
const std::initializer_list<int> kLevelOneSolution = {kLeft,  kLeft, kLeft, kRight, kDown,
                                                      kRight, kDown, kLeft, kLeft};

TEST_P(GridPuzzleGuideTest, AScriptedSolutionSolvesLevelOneAndSavesTheProgress)
{
    StartExample();
    ASSERT_EQ(LabelText(), "Level 1") << "nothing solved yet";
    PlayChosenLevel();
    for (int key : kLevelOneSolution)
        Tap({key});
    ASSERT_TRUE(PassUntil([&] { return Progress() == "1\n"; }))
        << "solving level 1 writes save/progress.txt; moves: " << MovesText();
    EXPECT_EQ(MovesText(), "Moves: 9");
    EXPECT_TRUE(PassUntil([&] { return LabelText() == "Level 2"; }))
        << "the solved level goes back to the title, which offers the next level";
}

TEST_P(GridPuzzleGuideTest, WithoutTheSaveFolderTheGameGoesOnUnsaved)
{
    fs::remove_all(folder->Path() / "save");
    StartExample();
    PlayChosenLevel();
    for (int key : kLevelOneSolution)
        Tap({key});
    ASSERT_TRUE(PassUntil([&] { return LabelText() == "Level 1"; }))
        << "the solved level goes back to the title; moves: " << MovesText();
    EXPECT_FALSE(fs::exists(folder->Path() / "save")) << "no script can make a folder";
    // The output so far, read here; the fixture checks the rest.
    const std::string output = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    EXPECT_NE(output.find("[Progress] Not saved: save/progress.txt: "), std::string::npos)
        << output;
    EXPECT_EQ(output.find("SCRIPT:"), std::string::npos) << output;
}

TEST_P(GridPuzzleGuideTest, UndoTakesAPushBack)
{
    StartExample();
    PlayChosenLevel();
    const glm::vec2 player = At("Player");
    const glm::vec2 box = At("Box");
    ASSERT_EQ(box, player - glm::vec2(1.0f, 0.0f))
        << "level 1 starts with a box left of the player";

    Tap({kLeft});
    ASSERT_TRUE(PassUntil([&] { return At("Box") == box - glm::vec2(1.0f, 0.0f); }))
        << "Left pushes the box one cell";
    EXPECT_EQ(At("Player"), box) << "the player follows it";
    EXPECT_EQ(MovesText(), "Moves: 1");

    Tap({kZ});
    ASSERT_TRUE(PassUntil([&] { return At("Player") == player; })) << "Z takes the move back";
    EXPECT_EQ(At("Box"), box) << "with the box it pushed";
    EXPECT_EQ(MovesText(), "Moves: 0");
}

TEST_P(GridPuzzleGuideTest, KeysThatComeInOnePassAreAllPlayed)
{
    StartExample();
    PlayChosenLevel();
    const glm::vec2 player = At("Player");
    // Left pushes the box, Down steps below it: both moves are played, in the script's order.
    Tap({kDown, kLeft});
    ASSERT_TRUE(PassUntil([&] { return At("Player") == player + glm::vec2(-1.0f, -1.0f); }))
        << "moves: " << MovesText();
    EXPECT_EQ(MovesText(), "Moves: 2");
    // A key pressed twice within one pass is one press: one push of the lower box, not two.
    Tap({kLeft, kLeft});
    ASSERT_TRUE(PassUntil([&] { return At("Player") == player + glm::vec2(-2.0f, -1.0f); }));
    Pass();
    EXPECT_EQ(MovesText(), "Moves: 3");
    // Tapped in two passes in a row, it is one press too: the second pass reads the first tap's
    // release and misses the second tap.
    for (int pass = 0; pass < 2; ++pass) {
        platform.PressKey(kRight);
        platform.ReleaseKey(kRight);
        Pass();
    }
    ASSERT_TRUE(PassUntil([&] { return At("Player") == player + glm::vec2(-1.0f, -1.0f); }));
    Pass();
    EXPECT_EQ(MovesText(), "Moves: 4");
}

TEST_P(GridPuzzleGuideTest, TheTitleTellsThePuzzleItsLevelThroughG)
{
    folder->Write("save/progress.txt", "1\n");
    StartExample();
    ASSERT_EQ(LabelText(), "Level 2") << "level 1 is solved: the title offers level 2";
    Tap({kLeft});
    EXPECT_EQ(LabelText(), "Level 1");
    Tap({kRight});
    ASSERT_EQ(LabelText(), "Level 2");
    Tap({kRight});
    EXPECT_EQ(LabelText(), "Level 2") << "there is no level 3";
    PlayChosenLevel();
    // Level 2's player starts in the top-left corner of a 6 x 5 level.
    EXPECT_EQ(At("Player"), glm::vec2(-1.5f, 1.0f)) << "the puzzle scene read _G.Level";
}

INSTANTIATE_TEST_SUITE_P(StepsPerPass, GridPuzzleGuideTest, ::testing::Values(1, 8),
                         StepsPerPassName);

} // namespace
} // namespace Vessin
