/*
 * Checks the scene's file round trip: Save writes the roots in creation order with their children
 * nested inside, and Load rebuilds objects, components and parent links from that text. The
 * fixture owns a scene and a scratch folder; tests pass bare file names to both folder.Write and
 * Load or Save, so both resolve to the same place. Broken, oversized and interrupted files are fed
 * through Load to check the exact report line, whether the previous objects survive, and
 * LastLoadOverflowed. Failed saves are checked for leaving the old file in place.
 */
#include "engine/files/readstop.h"
#include "objects/scene.h"
#include "tests/objects/scenetestfolder.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <csignal>
#include <limits>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace Vessin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// VESSIN_FIXTURES_DIR comes from the build, so the fixture is read from the source tree, not the
// scratch folder.
const std::string kFixture = std::string(VESSIN_FIXTURES_DIR) + "/scenes/hierarchy.scene";

class SceneFileTest : public ::testing::Test {
protected:
    GameObject& Create() { return *scene->GetObjectHolder().Get(scene->CreateGameObject()); }
    GameObject& Object(int32_t id) { return *scene->GetObjectHolder().Get(id); }

    // Load reports on stdout, so it is captured and handed back to be compared exactly.
    int Load(const std::string& path, std::string& out)
    {
        ::testing::internal::CaptureStdout();
        const int result = scene->Load(path);
        out = ::testing::internal::GetCapturedStdout();
        return result;
    }

    // Three roots with a child under the first, all with transforms.
    void FillWithThreeObjects()
    {
        for (const char* name : {"One", "Two", "Three"}) {
            GameObject& object = Create();
            object.mName = name;
            object.AddComponent<TransformComponent>();
        }
        GameObject& child = Create();
        child.mName = "Child";
        Object(0).AddChild(child.mID);
        child.SetParent(0);
    }

    // Held by pointer so a test can swap in a fresh scene for each case.
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("");
    SceneTestFolder folder;
};

TEST_F(SceneFileTest, FixtureLoadsWithItsHierarchyAndSavesTheSameBytes)
{
    std::string out;
    folder.Write("hierarchy.scene", ReadWholeFile(kFixture));
    ASSERT_EQ(Load("hierarchy.scene", out), 0) << out;
    // A good load prints nothing at all.
    EXPECT_EQ(out, "");

    ASSERT_EQ(scene->GetObjectHolder().Size(), 3u);
    GameObject& parent = Object(0);
    GameObject& child = Object(1);
    GameObject& camera = Object(2);
    EXPECT_EQ(parent.mName, "Parent");
    EXPECT_EQ(parent.mTag, "Player");
    EXPECT_EQ(parent.mPrefabName, "Robot");
    EXPECT_EQ(child.mName, "Child");
    EXPECT_EQ(camera.mName, "Main Camera");
    EXPECT_EQ(parent.mChildren, std::vector<int32_t>{1});
    EXPECT_EQ(child.mParent, 0);
    EXPECT_EQ(camera.mParent, -1);
    ASSERT_EQ(parent.mBehaviors.size(), 1u);
    EXPECT_NE(camera.GetComponentCamera(), nullptr);
    EXPECT_EQ(scene->GetCreatedObjects(), (std::vector<GameObject*>{&parent, &child, &camera}));

    // The child, at (1, 0) under a parent at (2, 3) turned 90 degrees and scaled 2.
    TransformComponent* childTransform = child.GetComponentTransform();
    ASSERT_EQ(childTransform->parent, parent.GetComponentTransform());
    // Rotating (1, 0) by 90 degrees gives (0, 1), scaling by 2 gives (0, 2), and adding the
    // parent's (2, 3) gives (2, 5).
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(childTransform->GetWorldPosition(), glm::vec3(2.0f, 5.0f, 0.0f), 1e-5f)));

    ASSERT_TRUE(scene->Save("saved.scene"));
    // Saving the loaded scene must give back the fixture byte for byte.
    EXPECT_EQ(ReadWholeFile("saved.scene"), ReadWholeFile(kFixture));
}

TEST_F(SceneFileTest, SingleFloatsAreWrittenWidenedAndSurviveAReloadByteForByte)
{
    GameObject& object = Create();
    object.AddComponent<TransformComponent>()->position = glm::vec3(0.1f, -2.7f, 1e-8f);
    ASSERT_TRUE(scene->Save("first.scene"));
    const std::string first = ReadWholeFile("first.scene");
    // 0.1f widened to double prints as 0.10000000149011612; reading that back yields the same
    // float, so the second save matches the first exactly.
    EXPECT_NE(first.find("\"x\": 0.10000000149011612"), std::string::npos) << first;
    EXPECT_EQ(first.back(), '\n');

    std::string out;
    ASSERT_EQ(Load("first.scene", out), 0) << out;
    ASSERT_TRUE(scene->Save("second.scene"));
    EXPECT_EQ(ReadWholeFile("second.scene"), first);
}

TEST_F(SceneFileTest, RootsAreSavedInCreationOrderWithChildrenInside)
{
    GameObject& a = Create();
    GameObject& b = Create();
    GameObject& c = Create();
    a.mName = "A";
    b.mName = "B";
    c.mName = "C";
    a.AddChild(c.mID);
    c.SetParent(a.mID);
    ASSERT_TRUE(scene->Save("abc.scene"));
    const json saved = json::parse(ReadWholeFile("abc.scene"));
    ASSERT_EQ(saved.at("Scene").size(), 2u);
    EXPECT_EQ(saved["Scene"][0].at("Name"), "A");
    EXPECT_EQ(saved["Scene"][0].at("Children")[0].at("Name"), "C");
    EXPECT_EQ(saved["Scene"][1].at("Name"), "B");

    std::string out;
    ASSERT_EQ(Load("abc.scene", out), 0);
    // Load hands out ids depth first, so C, the child of A, gets id 1 and B moves to id 2.
    EXPECT_EQ(Object(0).mName, "A");
    EXPECT_EQ(Object(1).mName, "C");
    EXPECT_EQ(Object(2).mName, "B");
    // A load rebuilds the holder from scratch, so no free ids or ages are left over.
    EXPECT_TRUE(scene->GetObjectHolder().GetFreeIds().empty());
    EXPECT_TRUE(scene->GetObjectHolder().GetAges().empty());
}

TEST_F(SceneFileTest, SavedObjectIdsListWhatALoadCreatesInItsOrder)
{
    for (const char* name : {"A", "B", "C", "D", "E", "Gone"})
        Create().mName = name;
    const auto link = [this](int32_t parent, int32_t child) {
        Object(parent).AddChild(child);
        Object(child).SetParent(parent);
    };
    link(1, 2);
    link(0, 3);
    link(2, 4);
    scene->RemoveGameObject(5);
    const std::vector<int32_t> order = scene->SavedObjectIds();
    // Roots A (0) and B (1) in creation order; A is followed by D (3); B is followed by C (2) and
    // then C's child E (4); Gone (5) was removed.
    EXPECT_EQ(order, (std::vector<int32_t>{0, 3, 1, 2, 4})) << "roots in creation order, each "
                                                               "followed by its subtree";
    std::vector<std::string> names;
    for (int32_t id : order)
        names.push_back(Object(id).mName);

    const uint64_t loads = scene->GetLoadCount();
    ASSERT_TRUE(scene->Save("order.scene"));
    std::string out;
    ASSERT_EQ(Load("order.scene", out), 0);
    EXPECT_EQ(scene->GetLoadCount(), loads + 1);
    ASSERT_EQ(scene->GetObjectHolder().Size(), names.size());
    // After the reload, object id i carries the name found at position i of the saved order.
    for (std::size_t id = 0; id < names.size(); ++id)
        EXPECT_EQ(Object(static_cast<int32_t>(id)).mName, names[id]) << id;

    // B's tree now saves first.
    scene->MoveBefore(2, 0);
    EXPECT_EQ(scene->SavedObjectIds(), (std::vector<int32_t>{2, 3, 4, 0, 1}));
    scene->MoveBefore(0, 2);
    EXPECT_EQ(scene->SavedObjectIds(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // An unknown target id leaves the order unchanged.
    scene->MoveBefore(0, 99);
    EXPECT_EQ(scene->SavedObjectIds(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(SceneFileTest, DestroyedAndPendingObjectsAreNotSaved)
{
    FillWithThreeObjects();
    // One removed object and one only marked for removal: neither is written.
    scene->RemoveGameObject(1);
    Object(2).mPendingRemoval = true;
    ASSERT_TRUE(scene->Save("some.scene"));
    const json saved = json::parse(ReadWholeFile("some.scene"));
    ASSERT_EQ(saved.at("Scene").size(), 1u);
    EXPECT_EQ(saved["Scene"][0].at("Name"), "One");

    scene->RemoveGameObject(0);
    scene->RemoveGameObject(2);
    ASSERT_TRUE(scene->Save("none.scene"));
    // With no root left, "Scene" is written as null rather than as an empty array.
    EXPECT_EQ(ReadWholeFile("none.scene"), "{\n  \"Scene\": null\n}\n");
}

TEST_F(SceneFileTest, FindGameObjectSkipsDestroyedObjects)
{
    GameObject& first = Create();
    GameObject& second = Create();
    first.mName = second.mName = "Twin";
    // Names match case-sensitively, and the first match in creation order wins.
    EXPECT_EQ(scene->FindGameObject("Twin"), &first);
    scene->RemoveGameObject(first.mID);
    EXPECT_EQ(scene->FindGameObject("Twin"), &second);
    EXPECT_EQ(scene->FindGameObject("twin"), nullptr);
}

TEST_F(SceneFileTest, RemovingAnAlreadyDestroyedChildOnlyTakesItOffTheCreatedObjects)
{
    FillWithThreeObjects();
    // Removing One destroys its child 3 as well; removing 3 again must not free its id a second
    // time, only drop it from the created objects.
    scene->RemoveGameObject(0);
    const std::vector<int32_t> freed = scene->GetObjectHolder().GetFreeIds();
    scene->RemoveGameObject(3);
    EXPECT_EQ(scene->GetObjectHolder().GetFreeIds(), freed);
    for (const GameObject* object : scene->GetCreatedObjects())
        EXPECT_NE(object->mID, 3);
}

TEST_F(SceneFileTest, EmptyObjectGivesAnEmptyScene)
{
    FillWithThreeObjects();
    folder.Write("empty.scene", "{}");
    std::string out;
    // A file without "Scene" loads without error and clears the previous objects and their
    // components.
    EXPECT_EQ(Load("empty.scene", out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(scene->GetObjectHolder().Size(), 0u);
    EXPECT_TRUE(scene->GetCreatedObjects().empty());
    EXPECT_EQ(scene->GetComponentHolder<TransformComponent>().Size(), 0u);
}

// Every broken file fails with the matching report, and the engine goes on.
TEST_F(SceneFileTest, BrokenFilesReportTheirErrorAndFail)
{
    // Errors found while parsing keep the previous four objects. Errors found while reading
    // entries leave the scene changed, and an unknown error prints only its own line, without the
    // file details.
    const std::string parseError =
        "[Serialization][ERROR] JSON Parse Error! File is Invalid or Corrupted!\n";
    const std::string outOfRange = "[Serialization][ERROR] Deserialization Error! Out of Range!\n";
    const std::string unknown = "[Serialization][ERROR] Unknown Error...\n";
    const std::string fixture = ReadWholeFile(kFixture);
    struct Case {
        const char* name;
        std::string text;
        std::string firstLine;
        bool sceneKept;
    };
    const std::vector<Case> cases = {
        {"malformed", "{\"Scene\": [", parseError, true},
        {"truncated", fixture.substr(0, fixture.size() / 2), parseError, true},
        {"empty", "", parseError, true},
        {"missing key",
         R"({"Scene": [{"Name": "A", "Tag": "", "Prefab": "", "Components": {"Transform": {"Enabled": true}}}]})",
         outOfRange, false},
        {"wrong type", R"({"Scene": [{"Name": 12}]})", unknown, false},
        {"element not an object", R"({"Scene": [3]})", unknown, false},
        {"top level array", "[]", unknown, false},
        {"top level null", "null", unknown, false},
        {"top level number", "7", unknown, false},
    };
    for (const Case& test : cases) {
        // A fresh scene per case, since a failed load may leave part of a file behind.
        scene = std::make_unique<Scene>("");
        FillWithThreeObjects();
        folder.Write("broken.scene", test.text);
        std::string out;
        EXPECT_EQ(Load("broken.scene", out), -1) << test.name;
        ASSERT_GE(out.size(), test.firstLine.size()) << test.name;
        EXPECT_EQ(out.substr(0, test.firstLine.size()), test.firstLine) << test.name;
        if (test.firstLine == unknown) {
            EXPECT_EQ(out, unknown) << test.name;
        } else {
            EXPECT_NE(out.find("File is : broken.scene\n\tException Message:\n\t[json.exception."),
                      std::string::npos)
                << test.name << "\n"
                << out;
        }
        EXPECT_EQ(scene->GetObjectHolder().Size() == 4u, test.sceneKept) << test.name;
        if (test.sceneKept) {
            EXPECT_EQ(Object(0).mName, "One") << test.name;
        }
    }

    std::string out;
    // A file that cannot be opened is reported as a parse error, with the file name.
    EXPECT_EQ(Load("no such file.scene", out), -1);
    EXPECT_EQ(out.substr(0, parseError.size()), parseError);
    EXPECT_NE(out.find("File is : no such file.scene\n"), std::string::npos);
}

TEST_F(SceneFileTest, ObjectsReadBeforeAFailureStay)
{
    folder.Write(
        "half.scene",
        R"({"Scene": [{"Name": "Good"}, {"Name": "Bad", "Components": {"Transform": {}}}]})");
    std::string out;
    EXPECT_EQ(Load("half.scene", out), -1);
    // Good was made before Bad's transform failed to read, and it stays.
    EXPECT_NE(scene->FindGameObject("Good"), nullptr);
}

// The load stops at the first object or component a pool cannot hold, names the limit in one line
// (no pool report besides), and keeps what fitted.
TEST_F(SceneFileTest, MoreThanAPoolHoldsFailsTheLoadNamingTheLimit)
{
    const json transform = {{"Enabled", true},
                            {"Position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                            {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}}},
                            {"Scale", {{"x", 1}, {"y", 1}, {"z", 1}}}};
    struct Case {
        const char* name;
        uint64_t objects;
        json components;
        std::string line;
    };
    // Each case holds one entry more than its pool can take.
    const std::vector<Case> cases = {
        {"objects", ObjectHolder::kCapacity + 1, nullptr,
         "[Serialization][ERROR] big.scene is too large: a scene holds at most 8192 game "
         "objects.\n"},
        {"transforms",
         ComponentHolder<TransformComponent>::kCapacity + 1,
         {{"Transform", transform}},
         "[Serialization][ERROR] big.scene is too large: a scene holds at most 4096 "
         "\"Transform\" components.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json roots = json::array();
        for (uint64_t i = 0; i < c.objects; ++i)
            roots.push_back(
                {{"Name", "O"}, {"Tag", ""}, {"Prefab", ""}, {"Components", c.components}});
        folder.Write("big.scene", json({{"Scene", roots}}).dump());
        std::string out;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Load("big.scene", out), -1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, c.line);
        // A "Pointer Invalidation" report on stderr would mean a full pool had been asked for a
        // slot.
        EXPECT_EQ(err.find("Pointer Invalidation"), std::string::npos)
            << "the limit line alone: a read must not ask a full pool for a slot\n"
            << err;
        EXPECT_TRUE(scene->LastLoadOverflowed());
        // At least a pool's worth of objects, the ones that fitted, stay in the scene.
        EXPECT_GE(scene->GetObjectHolder().Size(), c.objects - 1) << "what fitted stays";
    }
    folder.Write("small.scene", R"({"Scene": [{"Name": "O", "Tag": "", "Prefab": ""}]})");
    std::string out;
    // A load that fits clears LastLoadOverflowed again.
    EXPECT_EQ(Load("small.scene", out), 0);
    EXPECT_FALSE(scene->LastLoadOverflowed());
}

// A file whose tree would pass what a read may build is named in one line, leaves the scene as it
// was, and is marked as one that cannot load.
TEST_F(SceneFileTest, AFileTooLargeToReadIsNamedAndLeavesTheSceneAsItWas)
{
    FillWithThreeObjects();
    std::string text = R"({"Scene": [], "Padding": [0)";
    // 8 << 20 is 8 MiB of text, and each ",0" becomes a JSON value of its own, so the tree read
    // from it is expected to pass the 128 MiB the message names.
    while (text.size() < (std::size_t(8) << 20))
        text += ",0";
    folder.Write("big.scene", text + "]}");
    std::string out;
    EXPECT_EQ(Load("big.scene", out), -1);
    EXPECT_EQ(out, "[Serialization][ERROR] big.scene would take more than 128 MiB of memory once "
                   "read; it is not loaded.\n");
    EXPECT_TRUE(scene->LastLoadOverflowed());
    // Four objects: the previous scene is untouched.
    EXPECT_EQ(scene->GetObjectHolder().Size(), 4u);
}

// A quit stops a load in its read, leaving the scene as it was, or between two entries, keeping
// those made; either way with one line naming the file and the quit.
TEST_F(SceneFileTest, AQuitStopsTheLoadWithALineNamingTheFile)
{
    FillWithThreeObjects();
    const json file = scene->ToJson();
    folder.Write("three.scene", file.dump());
    const std::string stopped = "[Serialization] The load of three.scene was stopped: the engine "
                                "is quitting (SIGTERM).\n";
    // Installs a stop whose reason is "SIGTERM", so every load sees a pending quit until it is
    // removed again.
    ReadStop::Install([] { return std::string("SIGTERM"); }, 0.0);
    std::string out;
    EXPECT_EQ(Load("three.scene", out), -1);
    EXPECT_EQ(out, stopped);
    // Stopped during the read of the file, the load leaves the four objects as they were.
    EXPECT_EQ(scene->GetObjectHolder().Size(), 4u);
    ::testing::internal::CaptureStdout();
    // Given JSON that is already parsed, the load is stopped between entries instead, with the
    // same line.
    EXPECT_EQ(scene->Load(file, "three.scene"), -1);
    out = ::testing::internal::GetCapturedStdout();
    ReadStop::Install(nullptr);
    EXPECT_EQ(out, stopped);
    // A quit is not counted as an overflow.
    EXPECT_FALSE(scene->LastLoadOverflowed());
    // With the stop removed, the same file loads and again yields four objects.
    EXPECT_EQ(Load("three.scene", out), 0) << out;
    EXPECT_EQ(scene->GetObjectHolder().Size(), 4u);
}

// An entry is made whole or not at all: one whose tree needs more than is left stops the load
// before any of it is made, and the entries before it stay whole.
TEST_F(SceneFileTest, AnEntryThatDoesNotFitIsNotMadeAtAll)
{
    const json sprite = {{"Enabled", true}, {"Texture Name", "box"}, {"isAnimated", false}};
    json roots = json::array();
    // Makes 4095 roots; roots 1 to 4094 get a sprite each, and root 0 gets one through its child
    // Floor: 4095 sprites, one slot left.
    for (uint64_t i = 1; i < ComponentHolder<SpriteComponent>::kCapacity; ++i)
        roots.push_back({{"Name", "Cell"}, {"Tag", ""}, {"Prefab", ""}, {"Components", nullptr}});
    // 4095 sprites, the first entry's on its child; the last entry needs two.
    roots[0]["Children"] = json::array(
        {{{"Name", "Floor"}, {"Tag", ""}, {"Prefab", ""}, {"Components", {{"Sprite", sprite}}}}});
    for (uint64_t i = 1; i < roots.size(); ++i)
        roots[i]["Components"] = {{"Sprite", sprite}};
    // Crate and Lid need two sprites but only one is left, so neither is made; 4095 cells plus
    // Floor make the 4096 objects checked below.
    roots.push_back({{"Name", "Crate"},
                     {"Tag", ""},
                     {"Prefab", ""},
                     {"Components", {{"Sprite", sprite}}},
                     {"Children", json::array({{{"Name", "Lid"},
                                                {"Tag", ""},
                                                {"Prefab", ""},
                                                {"Components", {{"Sprite", sprite}}}}})}});
    folder.Write("tight.scene", json({{"Scene", roots}}).dump());
    std::string out;
    EXPECT_EQ(Load("tight.scene", out), -1);
    EXPECT_NE(out.find("tight.scene is too large: a scene holds at most 4096 \"Sprite\" "
                       "components.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(scene->GetComponentHolder<SpriteComponent>().Size(), 4095u);
    EXPECT_EQ(scene->GetObjectHolder().Size(), 4096u) << "every cell and the floor, no crate";
    EXPECT_EQ(scene->FindGameObject("Crate"), nullptr);
    EXPECT_EQ(scene->FindGameObject("Lid"), nullptr);
}

TEST_F(SceneFileTest, NonFiniteNumbersAreWrittenAsZeroWithAWarning)
{
    GameObject& object = Create();
    object.mName = "Lost";
    object.AddComponent<TransformComponent>()->position = glm::vec3(
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 4.0f);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(scene->Save("nan.scene"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Each non-finite number is named by its JSON pointer in the saved tree, both x and y.
    EXPECT_NE(
        err.find(
            "nan.scene : the number at /Scene/0/Components/Transform/Position/x is not finite"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("/Position/y"), std::string::npos) << err;

    std::string out;
    ASSERT_EQ(Load("nan.scene", out), 0) << out;
    // NaN and infinity come back as 0, and the finite z stays 4.
    EXPECT_EQ(Object(0).GetComponentTransform()->position, glm::vec3(0.0f, 0.0f, 4.0f));
}

// Saving replaces the file only once the whole new text is on disk.
TEST_F(SceneFileTest, FailedSaveKeepsTheOldFileAndNamesThePath)
{
    FillWithThreeObjects();
    const std::string old = "{\n  \"Scene\": null\n}\n";
    folder.Write("level.scene", old);

    // Files may not grow past 512 bytes for a moment: the write of the new text (about 1 KB) fails
    // halfway, while the error line still fits into the captured output.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 512;
    // With SIGXFSZ ignored, writing past the size limit fails with an error the save can report,
    // instead of the signal ending the process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    ::testing::internal::CaptureStderr();
    const bool saved_ok = scene->Save("level.scene");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The limit is put back right after the save, before anything else writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    EXPECT_NE(err.find("[Serialization][ERROR] Could not save level.scene : "), std::string::npos)
        << err;
    EXPECT_EQ(ReadWholeFile("level.scene"), old);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    // Only the old file is left in the folder.
    EXPECT_EQ(left, std::vector<std::string>{"level.scene"}) << "no temporary file stays behind";

    ::testing::internal::CaptureStderr();
    // A save into a directory that does not exist also fails and names its path.
    EXPECT_FALSE(scene->Save("missing/level.scene"));
    const std::string missing = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(missing.find("Could not save missing/level.scene : "), std::string::npos) << missing;

    // With the limit lifted, the same save succeeds and writes all three roots.
    ASSERT_TRUE(scene->Save("level.scene"));
    EXPECT_EQ(json::parse(ReadWholeFile("level.scene")).at("Scene").size(), 3u);
}

TEST_F(SceneFileTest, ANewSceneHasTheFourSortingLayersInDrawOrder)
{
    // The layers are listed in draw order.
    EXPECT_EQ(scene->GetSortingLayers(),
              (std::vector<std::string>{"Background", "Ground Shadow", "Default", "Foreground"}));
}

} // namespace
} // namespace Vessin
