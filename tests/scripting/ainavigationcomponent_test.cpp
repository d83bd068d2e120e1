/*
 * Checks how AINavigationComponent saves and reads its waypoints and links, and how it adds,
 * finds, sets and removes waypoints on objects of the live scene. Listed turns the waypoint list
 * into "name@x,y,z" strings, so one assertion compares the whole list, including order and
 * duplicates. The reading test runs a table of JSON inputs against fresh components and checks
 * which of the two lists each failure leaves replaced. The waypoint tests capture stdout and
 * stderr to pin the exact notices printed for missing names.
 */
#include "engine/enginefixture.h"

#include "objects/factory.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"
#include "scripting/ainavigationcomponent.h"

#include <string>
#include <vector>

namespace Vessin {
namespace {

using Math::Vector2D;
using nlohmann::json;

// What a waypoint list reads as: "name@x,y,z" per waypoint.
std::vector<std::string> Listed(const AINavigationComponent& navigation)
{
    // Coordinates are cut to int, so a waypoint at (2.0, 3.0, 4.0) lists as "@2,3,4" and
    // fractional parts are not compared.
    std::vector<std::string> listed;
    for (const Waypoint& w : navigation.m_waypoints) {
        listed.push_back(w.name + "@" + std::to_string(int(w.pos.x)) + "," +
                         std::to_string(int(w.pos.y)) + "," + std::to_string(int(w.pos.z)));
    }
    return listed;
}

TEST(AINavigationComponentTest, ANewComponentSavesTwoWaypointsAndNoLinks)
{
    // The stale key is missing from the expected dump, so Serialize replaces the whole
    // "AI_Navigation" entry rather than merging into it.
    json components = {{"AI_Navigation", {{"stale", 1}}}};
    AINavigationComponent().Serialize(components);
    EXPECT_EQ(components.dump(),
              R"({"AI_Navigation":{"Enabled":true,"m_waypointLinks":[],"m_waypoints":[)"
              R"({"name":"Waypoint 1","pos":{"x":0.0,"y":0.0,"z":0.0}},)"
              R"({"name":"Waypoint 2","pos":{"x":0.0,"y":0.0,"z":0.0}}]}})");
}

TEST(AINavigationComponentTest, ReadingReplacesWaypointsThenLinksAndStopsAtTheFirstError)
{
    AINavigationComponent saved;
    saved.m_waypoints = {{"A", {1, 2, 3}}};
    saved.m_waypointLinks = {{"A", "Nowhere", 2.5f}};
    json components;
    saved.Serialize(components);
    const std::string waypointA = R"([{"name": "A", "pos": {"x": 1, "y": 2, "z": 3}}])";

    struct Case {
        std::string data;
        std::string error;
        std::vector<std::string> waypoints;
        std::vector<float> lengths;
    };
    // The two waypoints a new component starts with, both at the origin and with no links.
    const std::vector<std::string> fresh = {"Waypoint 1@0,0,0", "Waypoint 2@0,0,0"};
    // A round trip keeps a link to the unlisted "Nowhere", and a boolean length true reads as 1.0.
    // A bad or missing link list leaves waypoint A already read but no links. A bad waypoint list
    // leaves the defaults, so waypoints are read first and replaced only when the whole array
    // converts.
    const std::vector<Case> cases = {
        {components["AI_Navigation"].dump(), "", {"A@1,2,3"}, {2.5f}},
        {R"({"m_waypoints": )" + waypointA +
             R"(, "m_waypointLinks": [{"first": "A", "second": "B", "length": true}]})",
         "",
         {"A@1,2,3"},
         {1.0f}},
        {R"({"m_waypoints": )" + waypointA + "}",
         "key 'm_waypointLinks' not found",
         {"A@1,2,3"},
         {}},
        {R"({"m_waypoints": )" + waypointA +
             R"(, "m_waypointLinks": [{"first": "A", "second": "B", "length": "far"}]})",
         "type must be number, but is string",
         {"A@1,2,3"},
         {}},
        {R"({"m_waypoints": {}, "m_waypointLinks": []})",
         "type must be array, but is object",
         fresh,
         {}},
        {R"({"m_waypoints": [{"name": "A"}], "m_waypointLinks": []})",
         "key 'pos' not found",
         fresh,
         {}},
    };
    for (const Case& c : cases) {
        AINavigationComponent component;
        std::string error;
        ::testing::internal::CaptureStdout();
        try {
            component.Deserialize(json::parse(c.data));
        } catch (const json::exception& e) {
            error = e.what();
        }
        ::testing::internal::GetCapturedStdout();
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.data;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.data << ": " << error;
        EXPECT_EQ(Listed(component), c.waypoints) << c.data;
        std::vector<float> lengths;
        for (const WaypointLink& link : component.m_waypointLinks)
            lengths.push_back(link.length);
        EXPECT_EQ(lengths, c.lengths) << c.data;
    }
}

// Waypoint operations on components of the live scene.
class WaypointTest : public EngineFixture {
protected:
    // The owner's transform at (2,3,4) lets the tests tell waypoints placed at the owner from ones
    // placed at the origin.
    AINavigationComponent& OnNewObject(bool withTransform)
    {
        Scene& scene = engine->mFactory->GetLiveScene();
        GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
        if (withTransform)
            object.AddComponent<TransformComponent>()->position = {2.0f, 3.0f, 4.0f};
        return *object.AddComponent<AINavigationComponent>();
    }
};

TEST_F(WaypointTest, MissingNamesAreCreatedAtTheOwnersPositionAndRemovalsReportedOnTheErrorStream)
{
    AINavigationComponent& nav = OnNewObject(true);
    nav.RemoveWaypoint("Waypoint 1");
    // One waypoint is left, and the name handed out matches the survivor's. The explicit add of
    // that same name then appends a third entry instead of being refused.
    EXPECT_EQ(nav.AddWaypoint(), "Waypoint 2");
    EXPECT_EQ(nav.AddWaypoint("Waypoint 2"), "Waypoint 2");
    EXPECT_EQ(Listed(nav), (std::vector<std::string>{"Waypoint 2@0,0,0", "Waypoint 2@2,3,4",
                                                     "Waypoint 2@2,3,4"}));

    ::testing::internal::CaptureStdout();
    // With duplicate names, the first entry in the list answers, which is the original at the
    // origin.
    const Vector2D older = nav.GetWaypoint("Waypoint 2");
    const Vector2D tower = nav.GetWaypoint("Tower");
    // The first lookup of "Tower" prints the two notice lines and appends it at the owner's
    // position, and the second finds it silently.
    const Vector2D again = nav.GetWaypoint("Tower");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Cannot find waypoint: \"Tower\"\nAutomatically creating new waypoint...\n");
    EXPECT_EQ(older, Vector2D(0, 0, 0));
    EXPECT_EQ(tower, Vector2D(2, 3, 4));
    EXPECT_EQ(again, Vector2D(2, 3, 4));

    const std::vector<std::string> before = Listed(nav);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // A missing name is reported on stderr only, and the list stays as it was.
    nav.RemoveWaypoint("Nowhere");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot find waypoint: \"Nowhere\"\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Listed(nav), before);
}

TEST_F(WaypointTest, ANewWaypointIsAtTheOriginWithoutAnOwnerTransformAndSetLandsAfterTheAppend)
{
    AINavigationComponent& bare = OnNewObject(false);
    // free belongs to no object, so both it and a component whose owner has no transform must
    // place new waypoints at the origin.
    AINavigationComponent free;
    for (AINavigationComponent* nav : {&bare, &free}) {
        // A full list: the append that creates the waypoint moves it.
        nav->m_waypoints.shrink_to_fit();
        ::testing::internal::CaptureStdout();
        // Gate is not in the list, so the call appends it and then sets it. The expected (5,6,7)
        // shows the value reaches the new element even though the append reallocated the list.
        nav->SetWaypoint("Gate", {5, 6, 7});
        ::testing::internal::GetCapturedStdout();
        nav->AddWaypoint("Here");
        EXPECT_EQ(Listed(*nav), (std::vector<std::string>{"Waypoint 1@0,0,0", "Waypoint 2@0,0,0",
                                                          "Gate@5,6,7", "Here@0,0,0"}));
    }
}

} // namespace
} // namespace Vessin
