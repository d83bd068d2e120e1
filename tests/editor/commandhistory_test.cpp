/*
 * Checks the editor's command history with commands that only write down what is done to them: the
 * two stacks, how a new push drops the undone commands, groups made with StartRecord and
 * EndRecord, freeing on Clear, the current history, the menu events, reports for unbalanced
 * brackets and a full command arena. Each LoggingCommand appends to the test's calls list when it
 * is executed, undone or deleted. Take drains that list, so each check sees only what happened
 * since the previous one. The last tests cover CMD_EditData's comparison for each value type and
 * the EditData, StartEdit/EndEdit and RecordEdit ways of recording a change.
 */
#include "commandfixture.h"

#include "editor/cmd_editdata.h"
#include "editor/cmd_multcommand.h"
#include "engine/events/eventmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Vessin {
namespace {

using Calls = std::vector<std::string>;

// A command that only writes down what is done to it.
class LoggingCommand : public ICommand {
public:
    // Keeps a reference to the test's list, which must outlive the command because the destructor
    // still writes to it.
    LoggingCommand(Calls& calls, std::string tag) : mCalls(calls), mTag(std::move(tag)) {}
    // Deletion is logged too, so tests can see when the history frees a command and that each one
    // is freed exactly once.
    ~LoggingCommand() override { mCalls.push_back("delete " + mTag); }
    void Execute() override { mCalls.push_back("do " + mTag); }
    void Undo() override { mCalls.push_back("undo " + mTag); }

private:
    Calls& mCalls;
    std::string mTag;
};

// Adds to the command fixture the calls log that every command made through Push writes to.
class CommandHistoryTest : public CommandFixture {
public:
    // Makes the command and records it by the push rule, as a command-making operation does.
    void Push(const std::string& tag) { Commands().PushCommand(new LoggingCommand(calls, tag)); }

    // The calls since the previous look.
    Calls Take() { return std::exchange(calls, {}); }

    Calls calls;
};

TEST_F(CommandHistoryTest, UndoAndRedoMoveTheSameCommandBetweenTheStacks)
{
    Push("a");
    Push("b");
    Commands().Undo();
    Commands().Redo();
    Commands().Undo();
    // Redo runs Execute on the same command that Undo just reverted. After the last Undo, a is on
    // the undo stack and b is on the redo stack.
    EXPECT_EQ(Take(), (Calls{"undo b", "do b", "undo b"}));
    EXPECT_EQ(Commands().UndoCount(), 1u);
    EXPECT_EQ(Commands().RedoCount(), 1u) << "Undo, Redo, Undo leaves it on the redo stack";

    // The second Undo finds the undo stack empty and logs nothing.
    Commands().Undo();
    Commands().Undo();
    EXPECT_EQ(Take(), (Calls{"undo a"})) << "an empty undo stack changes nothing";
    // Three Redos with two commands undone: a comes back before b because b was undone first, and
    // the third Redo does nothing.
    Commands().Redo();
    Commands().Redo();
    Commands().Redo();
    EXPECT_EQ(Take(), (Calls{"do a", "do b"}));
    EXPECT_EQ(Commands().RedoCount(), 0u);
}

TEST_F(CommandHistoryTest, ANewCommandDeletesTheUndoneOnesSoRedoDoesNothing)
{
    Push("a");
    Push("b");
    Push("c");
    Commands().Undo();
    Commands().Undo();
    Take();
    // Pushing d empties the redo stack, which holds b above c. Only a and d are left to undo.
    Push("d");
    EXPECT_EQ(Take(), (Calls{"delete b", "delete c"})) << "the most recently undone first";
    Commands().Redo();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Commands().UndoCount(), 2u);
}

TEST_F(CommandHistoryTest, AGroupIsOneStepUndoneBackwardsAndRedoneForwards)
{
    Push("old");
    // old is left on the redo stack so the test can see when the group's own push clears it.
    Commands().Undo();
    Take();

    // PushCommand does not call Execute (nothing is logged for the pushes below), and while
    // recording the pushes go into the open group.
    Commands().StartRecord();
    Push("x");
    Push("y");
    Push("z");
    EXPECT_TRUE(Take().empty()) << "recording must not clear the redo stack";
    EXPECT_EQ(Commands().RedoCount(), 1u);
    // EndRecord returns true when it pushed a group. That push follows the usual rule and deletes
    // what was on the redo stack.
    EXPECT_TRUE(Commands().EndRecord());
    EXPECT_EQ(Take(), (Calls{"delete old"})) << "the group's push clears it";
    EXPECT_EQ(Commands().UndoCount(), 1u);

    // The group undoes its members newest first and redoes them in the order they were recorded.
    Commands().Undo();
    EXPECT_EQ(Take(), (Calls{"undo z", "undo y", "undo x"}));
    Commands().Redo();
    EXPECT_EQ(Take(), (Calls{"do x", "do y", "do z"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(CommandHistoryTest, AnEmptyGroupIsDroppedAndLeavesBothStacksAlone)
{
    Push("a");
    Push("b");
    Commands().Undo();
    Take();
    Commands().StartRecord();
    // Nothing was recorded, so EndRecord returns false and pushes nothing; b stays on the redo
    // stack.
    EXPECT_FALSE(Commands().EndRecord());
    EXPECT_EQ(Commands().UndoCount(), 1u);
    EXPECT_EQ(Commands().RedoCount(), 1u);
    EXPECT_TRUE(Take().empty());
    // The open group pointer is static on the command system and must be reset even when the group
    // is dropped.
    EXPECT_EQ(EditorCommandSystem::CurrentMultCommand, nullptr);
}

TEST_F(CommandHistoryTest, EveryHistoryCommandIsDeletedOnce)
{
    Push("a");
    Commands().StartRecord();
    Push("g1");
    Push("g2");
    Commands().EndRecord();
    Push("b");
    Commands().Undo();
    Take();
    // Clear frees the undo stack from its top: first the group with its members in recorded order,
    // then a, then b from the redo stack.
    Commands().mDefaultHistory.Clear();
    EXPECT_EQ(Take(), (Calls{"delete g1", "delete g2", "delete a", "delete b"}));
    EXPECT_EQ(Commands().UndoCount() + Commands().RedoCount(), 0u);
}

TEST_F(CommandHistoryTest, UndoReachesOnlyTheCurrentHistory)
{
    Push("default");
    // A history of the test's own. It is cleared at the end so that the command pushed into it is
    // freed and logged before the test returns.
    CommandHistory own;
    Commands().mCurrentHistory = &own;
    Push("own");
    // The second Undo finds the local history empty; the default history's command is not reached.
    Commands().Undo();
    Commands().Undo();
    EXPECT_EQ(Take(), (Calls{"undo own"}));
    // Points undo back at the default history, which still holds its command.
    Commands().mCurrentHistory = &Commands().mDefaultHistory;
    Commands().Undo();
    EXPECT_EQ(Take(), (Calls{"undo default"}));
    own.Clear();
}

TEST_F(CommandHistoryTest, TheMenuEventsUndoAndRedo)
{
    Push("a");
    // The Edit menu's undo and redo events reach the command system through the engine's event
    // manager and act as Undo and Redo do.
    engine->mEventManager->Dispatch(EditorCommandSystem::OnEditorUndo{});
    engine->mEventManager->Dispatch(EditorCommandSystem::OnEditorRedo{});
    EXPECT_EQ(Take(), (Calls{"undo a", "do a"}));
}

// Unbalanced brackets: the reports, and what was recorded after them.
TEST_F(CommandHistoryTest, UnbalancedBracketsAreReportedAndNothingExecutedIsLost)
{
    // One misuse: the steps that make it, the reports it must raise in order, the undo steps it
    // must leave and what a single Undo afterwards must log.
    struct Case {
        const char* name;
        std::function<void(CommandHistoryTest&)> steps;
        std::vector<Report> expected;
        std::size_t undoSteps;
        Calls undone;
    };
    const Report startRecord{"editorcommandsystem", 307, "StartRecord/EndRecord mismatch!"};
    const Report endRecord{"editorcommandsystem", 318, "StartRecord/EndRecord mismatch!"};
    const Report noGroup{"editorcommandsystem", 320, "EndRecord: MultCommand is a nullptr!"};
    const Report startEdit{"editorcommandsystem", 180, "StartEdit and EndEdit mismatch."};
    const Report endEdit{"editorcommandsystem", 273, "StartEdit and EndEdit mismatch."};
    const Report noEdit{"editorcommandsystem", 276, "sEditCommand is a nullptr."};
    // Static so that the lambdas without captures can reach them, and so the check after the loop
    // can see what the edit case left behind.
    static float first = 0.0f;
    static float second = 0.0f;
    const std::vector<Case> cases = {
        {"EndRecord alone",
         [](CommandHistoryTest& t) { t.Commands().EndRecord(); },
         {endRecord, noGroup},
         0,
         {}},
        {"a second StartRecord keeps the open group",
         [](CommandHistoryTest& t) {
             t.Commands().StartRecord();
             t.Push("a");
             // The second StartRecord is reported, but the group opened first stays open, so a and
             // b become one step that undoes b, then a.
             t.Commands().StartRecord();
             t.Push("b");
             t.Commands().EndRecord();
         },
         {startRecord},
         1,
         {"undo b", "undo a"}},
        {"EndEdit alone",
         [](CommandHistoryTest& t) { t.Commands().EndEdit(); },
         {endEdit, noEdit},
         0,
         {}},
        {"a second StartEdit records the first edit",
         [](CommandHistoryTest& t) {
             // The first edit changes first from 1 to 2. The second StartEdit is reported, and the
             // two expected undo steps show the open edit was recorded before the new one began.
             first = 1.0f;
             second = 5.0f;
             t.Commands().StartEdit(&first);
             first = 2.0f;
             t.Commands().StartEdit(&second);
             second = 6.0f;
             t.Commands().EndEdit();
         },
         {startEdit},
         2,
         {}},
    };
    // Each case starts with no reports and an empty history. The text printed during the steps is
    // captured and thrown away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        Commands().mDefaultHistory.Clear();
        testing::internal::CaptureStdout();
        c.steps(*this);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(reports, c.expected);
        EXPECT_EQ(Commands().UndoCount(), c.undoSteps);
        Take();
        Commands().Undo();
        EXPECT_EQ(Take(), c.undone);
        // After each case no recording or edit may stay open and the static edit command must be
        // gone, so the next case does not start inside a bracket.
        EXPECT_FALSE(Commands().mIsRecording);
        EXPECT_FALSE(Commands().mIsEditing);
        EXPECT_EQ(EditorCommandSystem::sEditCommand, nullptr);
    }
    // The Undo inside the loop already set second back to 5. This one undoes the first edit, which
    // the second StartEdit had recorded, so first returns to 1.
    Commands().Undo();
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(second, 5.0f);
}

TEST_F(CommandHistoryTest, AFullArenaReportsAndDropsTheAction)
{
    // A small arena, so that it fills at once; nothing has been allocated from the big one.
    Commands().mCommandArena.Init(512);
    // A LoggingCommand gets its memory from the command arena and new yields null once the arena
    // is full, so the loop stops at the first failure. 64 is a limit that the 512-byte arena must
    // not reach.
    int pushed = 0;
    for (; pushed < 64; ++pushed) {
        auto* command = new LoggingCommand(calls, "filler");
        if (!command)
            break;
        Commands().PushCommand(command);
    }
    // At least one command fitted, and the arena ran out before 64 did.
    ASSERT_GT(pushed, 0);
    ASSERT_LT(pushed, 64);
    EXPECT_EQ(reports, (std::vector<Report>{{"icommand", 20, "Command System ran out of memory"}}));
    // What the fillers left depends on where the arena lies (blocks align to the command's size):
    // take it too, so that every command of other sizes fails as well.
    while (Commands().mCommandArena.Allocate(1, 1)) {
    }

    reports.clear();
    float value = 1.0f;
    // EditData gets no command from the full arena, so it leaves value at 1.
    Commands().EditData(&value, 2.0f);
    EXPECT_EQ(value, 1.0f) << "a command that cannot be had does not act";
    Commands().StartRecord();
    Commands().StartEdit(&value);
    value = 3.0f;
    testing::internal::CaptureStdout();
    Commands().EndEdit();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Commands().EndRecord());
    const Report full{"icommand", 20, "Command System ran out of memory"};
    // In call order: EditData's failed allocation, StartRecord's failed group allocation and its
    // own report, StartEdit's failed allocation, then EndEdit and EndRecord each finding nothing
    // open.
    EXPECT_EQ(reports,
              (std::vector<Report>{
                  full,
                  full,
                  {"editorcommandsystem", 312, "CommandSystem::FreeList ran out of memory!"},
                  full,
                  {"editorcommandsystem", 276, "sEditCommand is a nullptr."},
                  {"editorcommandsystem", 320, "EndRecord: MultCommand is a nullptr!"},
              }));
    // None of these calls added a step; the history holds only the fillers.
    EXPECT_EQ(Commands().UndoCount(), static_cast<std::size_t>(pushed));

    // Clearing the history frees the fillers' blocks, so allocation works again.
    Commands().mDefaultHistory.Clear();
    EXPECT_NE(new LoggingCommand(calls, "room again"), nullptr);
}

// IsUnchanged compares the target with the stored value by the rule of its type: float equality
// (NaN never equal, both zeros equal, inside vectors and waypoints too), every byte of a string,
// and element by element for the containers and structs.
TEST(CMD_EditData, IsUnchangedComparesByTheRuleOfItsType)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Builds a command that points at a copy of the first value with the second stored, and asks
    // whether executing it would change anything.
    const auto same = [](auto target, auto stored) {
        CMD_EditData<decltype(target)> command(&target, stored);
        return command.IsUnchanged();
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    using Waypoints = std::vector<Waypoint>;
    const Waypoints path{{"A", {1.0f, 2.0f, 3.0f}}, {"B", {4.0f, 5.0f, 6.0f}}};
    Waypoints moved = path;
    moved[1].pos.z = 7.0f;
    Waypoints renamed = path;
    renamed[0].name = "C";
    Waypoints zeroed = path;
    zeroed[0].pos.x = 0.0f;
    // Negative zero in a waypoint's position counts as equal to zero, as it does for a plain
    // float.
    Waypoints negativeZero = zeroed;
    negativeZero[0].pos.x = -0.0f;
    struct Row {
        const char* name;
        bool unchanged;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"bool equal", same(true, true), true},
        {"bool differs", same(true, false), false},
        {"int equal", same(3, 3), true},
        {"int differs", same(3, 4), false},
        {"float equal", same(1.5f, 1.5f), true},
        {"float differs", same(1.5f, 1.25f), false},
        {"NaN never equals", same(nan, nan), false},
        {"0.0 equals -0.0", same(0.0f, -0.0f), true},
        {"string equal", same(std::string("ab"), std::string("ab")), true},
        {"string longer", same(std::string("ab"), std::string("abc")), false},
        {"string bytes after a zero", same(std::string("a\0b", 3), std::string("a\0c", 3)), false},
        {"vec3 equal", same(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3)), true},
        {"vec3 z differs", same(glm::vec3(1, 2, 3), glm::vec3(1, 2, 4)), false},
        {"vec3 NaN", same(glm::vec3(nan, 0, 0), glm::vec3(nan, 0, 0)), false},
        {"mass equal",
         same(Physics::MassData(2, 3, 0.5f, 0.25f), Physics::MassData(2, 3, 0.5f, 0.25f)), true},
        {"mass inverse inertia differs",
         same(Physics::MassData(2, 3, 0.5f, 0.25f), Physics::MassData(2, 3, 0.5f, 0.5f)), false},
        {"pairs equal", same(Pairs{{"a", "b"}}, Pairs{{"a", "b"}}), true},
        {"pairs second differs", same(Pairs{{"a", "b"}}, Pairs{{"a", "c"}}), false},
        {"pairs count differs", same(Pairs{{"a", "b"}}, Pairs{}), false},
        {"waypoints equal", same(path, path), true},
        {"waypoint moved in z", same(path, moved), false},
        {"waypoint renamed", same(path, renamed), false},
        {"waypoint count", same(path, Waypoints{path[0]}), false},
        {"waypoint at -0.0", same(zeroed, negativeZero), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.unchanged, row.expected) << row.name;
}

TEST_F(CommandHistoryTest, ValueEditsSwapTheValueInAndOut)
{
    float speed = 1.0f;
    // EditData sets the target and records a step at once, even when the new value equals the old
    // one.
    Commands().EditData(&speed, 1.0f);
    EXPECT_EQ(Commands().UndoCount(), 1u) << "EditData does not compare";
    // Second step, 1 to 4; Undo swaps the old value back in and Redo swaps the new one in.
    Commands().EditData(&speed, 4.0f);
    EXPECT_EQ(speed, 4.0f);
    Commands().Undo();
    EXPECT_EQ(speed, 1.0f);
    Commands().Redo();
    EXPECT_EQ(speed, 4.0f);

    std::string name = "before";
    Commands().StartEdit(&name);
    name = "after";
    Commands().EndEdit();
    Commands().Undo();
    EXPECT_EQ(name, "before");
    Commands().Redo();
    EXPECT_EQ(name, "after");

    // An edit that leaves the string as it was prints a notice and adds no step, so the count
    // stays at three: the two EditData calls and the string edit.
    Commands().StartEdit(&name);
    testing::internal::CaptureStdout();
    Commands().EndEdit();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Data was not changed so no command generated.\n");
    EXPECT_EQ(Commands().UndoCount(), 3u);
}

TEST_F(CommandHistoryTest, RecordEditBringsBackAWholeWaypointList)
{
    // The list is renamed, moved and shortened first. RecordEdit then takes the old copy
    // afterwards, so undo must bring back all three changes at once.
    std::vector<Waypoint> path{{"A", {1, 2, 0}}, {"B", {3, 4, 0}}, {"C", {5, 6, 0}}};
    const std::vector<Waypoint> before = path;
    path[0].name = "Start";
    path[1].pos = {9, 9, 1};
    path.pop_back();
    const std::vector<Waypoint> after = path;
    Commands().RecordEdit(&path, before);
    EXPECT_TRUE(SameValue(path, after)) << "RecordEdit does not execute";

    Commands().Undo();
    EXPECT_TRUE(SameValue(path, before));
    Commands().Redo();
    EXPECT_TRUE(SameValue(path, after));

    int iterations = 10;
    // A value that stays at 10 still adds a second step.
    Commands().RecordEdit(&iterations, 10);
    EXPECT_EQ(Commands().UndoCount(), 2u) << "RecordEdit does not compare";
}

} // namespace
} // namespace Vessin
