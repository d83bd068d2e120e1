/*
 * Drives the AI state and AI navigation inspector panels through the inspector fixture and checks
 * that each add, delete, rename or drag changes the component as expected and forms exactly one
 * undo step. Each test adds the component to the fixture's owner and makes it the panel to draw.
 * It then clicks, types or drags at widget ids built from the panel label and the path of nested
 * nodes. Undo and Redo on the fixture's command system must then swap the component's list between
 * its state before and after the edit, including when the list grew after the edit was made.
 */
#include "inspectorfixture.h"

#include "scripting/ainavigationcomponent.h"
#include "scripting/aistatecomponent.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

namespace Vessin {
namespace {

const char* const kStates = "Finite State Machine (Lua)";
const char* const kNavigation = "AI Navigation";

using AIInspectorTest = ComponentInspectorTest;

// The two states every test expects a newly added AIStateComponent to hold; undoing must bring the
// list back to exactly this.
const std::vector<StatePair> kDefaultStates = {{"Test1", "resource/scripts/AIState_1.lua"},
                                               {"Test2", "resource/scripts/AIState_2.lua"}};

TEST_F(AIInspectorTest, AddingAStateIsOneUndoStep)
{
    auto* states = Owner().AddComponent<AIStateComponent>();
    panel = states;
    // The Add button sits straight under the panel label rather than inside a state node, so its
    // id has only two parts.
    Click(Find(ItemId({kStates, "Add New State"})));
    EXPECT_TRUE(edited);
    // The new entry goes at the end, with a placeholder name and only the scripts folder as its
    // path.
    const std::vector<StatePair> added = {
        kDefaultStates[0], kDefaultStates[1], {"New State", "resource/scripts/"}};
    EXPECT_EQ(states->state_map, added);
    // ASSERT rather than EXPECT: with any other count the Undo below would revert something else
    // and the later checks would mislead.
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(states->state_map, kDefaultStates);
    Commands().Redo();
    EXPECT_EQ(states->state_map, added);
}

TEST_F(AIInspectorTest, DeletingAStateIsOneUndoStepAndTheRestStillDraws)
{
    auto* states = Owner().AddComponent<AIStateComponent>();
    panel = states;
    // Opens the first state's tree node so that the Delete item inside it is drawn and can be
    // found.
    Click(Find(ItemId({kStates, "#0", "State"})));
    Click(Find(ItemId({kStates, "#0", "State", "Delete Map State"})));
    EXPECT_TRUE(edited);
    ASSERT_EQ(states->state_map.size(), 1u);
    EXPECT_EQ(states->state_map[0], kDefaultStates[1]);
    // The state left over moved up; its node is drawn in the first place now.
    Find(ItemId({kStates, "#0", "State"}));
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(states->state_map, kDefaultStates);
}

// A renamed state, then a state added: undoing both gives the first name back, although the add
// moved every state in memory.
TEST_F(AIInspectorTest, ARenameIsUndoneAfterTheListGrew)
{
    auto* states = Owner().AddComponent<AIStateComponent>();
    panel = states;
    Click(Find(ItemId({kStates, "#0", "State"})));
    // The checks ask only that the old name is gone and the typed text appears in the name, not
    // for one exact result.
    TypeInto(ItemId({kStates, "#0", "State", "Update State Name"}), "Run");
    ASSERT_NE(states->state_map[0].first, "Test1");
    EXPECT_NE(states->state_map[0].first.find("Run"), std::string::npos);
    Click(Find(ItemId({kStates, "Add New State"})));
    // The rename and the add are separate steps, so undoing twice, newest first, must reach the
    // defaults.
    ASSERT_EQ(Commands().UndoCount(), 2u);
    Commands().Undo();
    Commands().Undo();
    EXPECT_EQ(states->state_map, kDefaultStates);
}

TEST_F(AIInspectorTest, AddingAWaypointIsOneUndoStep)
{
    // Moved off the origin so that an x of 4 on the new waypoint shows it was placed at the owner
    // and not at zero.
    Owner().GetComponent<TransformComponent>()->position = {4.0f, 5.0f, 0.0f};
    auto* navigation = Owner().AddComponent<AINavigationComponent>();
    panel = navigation;
    Click(Find(ItemId({kNavigation, "Add New Waypoint"})));
    EXPECT_TRUE(edited);
    // A new navigation component holds two waypoints, so the added one is the third and is named
    // after the new count.
    ASSERT_EQ(navigation->m_waypoints.size(), 3u);
    EXPECT_EQ(navigation->m_waypoints[2].name, "Waypoint 3");
    EXPECT_EQ(navigation->m_waypoints[2].pos.x, 4.0f) << "at the owner's position";
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(navigation->m_waypoints.size(), 2u);
}

TEST_F(AIInspectorTest, DeletingAWaypointIsOneUndoStep)
{
    auto* navigation = Owner().AddComponent<AINavigationComponent>();
    // A position away from zero on the waypoint to be deleted, so the undo check can tell it came
    // back whole and not just by name.
    navigation->m_waypoints[0].pos = {1.0f, 2.0f, 3.0f};
    panel = navigation;
    Click(Find(ItemId({kNavigation, "#0", "Waypoint"})));
    Click(Find(ItemId({kNavigation, "#0", "Waypoint", "Delete Waypoint"})));
    EXPECT_TRUE(edited);
    ASSERT_EQ(navigation->m_waypoints.size(), 1u);
    EXPECT_EQ(navigation->m_waypoints[0].name, "Waypoint 2");
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    ASSERT_EQ(navigation->m_waypoints.size(), 2u);
    EXPECT_EQ(navigation->m_waypoints[0].name, "Waypoint 1");
    EXPECT_EQ(navigation->m_waypoints[0].pos.z, 3.0f);
}

TEST_F(AIInspectorTest, AWaypointDragIsUndoneAfterTheListGrew)
{
    auto* navigation = Owner().AddComponent<AINavigationComponent>();
    panel = navigation;
    Click(Find(ItemId({kNavigation, "#1", "Waypoint"})));
    // Drags the x part (#0) of the second waypoint's position field; x starts at 0, so the whole
    // of the expected value comes from the drag.
    DragRight(ItemId({kNavigation, "#1", "Waypoint", "Position: ", "#0", "##v"}));
    EXPECT_FLOAT_EQ(navigation->m_waypoints[1].pos.x, 5.0f) << "speed 0.1 over 50 pixels";
    Click(Find(ItemId({kNavigation, "Add New Waypoint"})));
    // The drag's end and the add are one step each; undoing both must bring x back to 0 although
    // the list grew in between.
    ASSERT_EQ(Commands().UndoCount(), 2u);
    Commands().Undo();
    Commands().Undo();
    ASSERT_EQ(navigation->m_waypoints.size(), 2u);
    EXPECT_EQ(navigation->m_waypoints[1].pos.x, 0.0f);
}

} // namespace
} // namespace Vessin
