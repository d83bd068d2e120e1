/*
 * Checks the prefab path: at engine start-up a registry reads the prefab files under the resource
 * folder into a separate prefab scene, and the factory copies a named tree from that scene into
 * the live scene or writes a live object back out as a prefab file. The fixture writes good and
 * broken prefab files before the engine starts and keeps the start-up output. Each test can then
 * check what was reported and registered, and what a later Instantiate, CreateGameObject or
 * SavePrefab makes or refuses. RecordingBehavior stands in for a script so the order of hooks run
 * on a copy can be seen.
 */
#include "tests/engine/enginefixture.h"
#include "tests/objects/poolfill.h"
#include "tests/objects/scenetestfolder.h"

#include "engine/files/filesystem.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"

#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Vessin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A root with a transform at (1, 2, 0), one script behavior and one child "Lid" with its own
// transform. The tests count on this shape: each copy takes two objects, two transforms and one
// script, and Lid's transform is parented to the root's.
const char* const kCrate = R"({
  "Name": "Box", "Tag": "Loot", "Prefab": "",
  "Components": {"Transform": {"Enabled": true, "Position": {"x": 1, "y": 2, "z": 0},
                 "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}},
  "Behaviors": {"Script": [{"Enabled": true, "Name": "Open", "Script": "resource/scripts/open.lua"}]},
  "Children": [{"Name": "Lid", "Tag": "", "Prefab": "",
                "Components": {"Transform": {"Enabled": true, "Position": {"x": 0, "y": 1, "z": 0},
                               "Rotation": {"x": 0, "y": 0, "z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}}]
})";

// Records the script hooks that instantiation calls; its copies record into the same log.
class RecordingBehavior : public IBehavior {
public:
    // Keeps pointers, not copies, of the fixture's log and copy list, so those vectors must
    // outlive this behavior and every clone of it.
    RecordingBehavior(std::vector<std::string>& log,
                      std::vector<std::unique_ptr<RecordingBehavior>>& copies, std::string name)
        : mLog(&log), mCopies(&copies)
    {
        Name = std::move(name);
    }
    // The implicitly copied clone shares mLog and mCopies, so hooks run on clones during
    // instantiation land in the same log. The clone is owned by the copies vector and only a raw
    // pointer is returned, which lets a test count clones with copies.size().
    IComponent* Clone() const override
    {
        mCopies->push_back(std::make_unique<RecordingBehavior>(*this));
        return mCopies->back().get();
    }
    COMPONENT_TYPES GetType() const override { return SCRIPT; }
    // Each hook appends its kind and the behavior's name, so the log shows both which hooks ran
    // and their order across several behaviors.
    void LoadScript() override { mLog->push_back("load " + Name); }
    void Awake() override { mLog->push_back("awake " + Name); }
    void Start() override { mLog->push_back("start " + Name); }

private:
    std::vector<std::string>* mLog;
    std::vector<std::unique_ptr<RecordingBehavior>>* mCopies;
};

// An engine started on a resource folder holding good and broken prefabs.
class PrefabTest : public EngineFixture {
protected:
    // The files must exist before EngineFixture::SetUp because the registry loads them during
    // start-up; stdout is captured around start-up so initOutput holds the registry's load report.
    void SetUp() override
    {
        folder = std::make_unique<SceneTestFolder>();
        // Null components: it loads, but a copy of it has no transform, which the placement test
        // relies on.
        folder->Write("resource/prefabs/Barrel.prefab",
                      R"({"Name": "Barrel", "Tag": "", "Prefab": "", "Components": null})");
        // Truncated JSON, so it produces the parse error report.
        folder->Write("resource/prefabs/Broken.prefab", R"({"Name": "Broken", "Tag": )");
        folder->Write("resource/prefabs/Crate.prefab", kCrate);
        // Fails inside its child, after the child's name was read.
        folder->Write("resource/prefabs/Missing.prefab",
                      R"({"Name": "Ghost", "Tag": "", "Prefab": "",
            "Children": [{"Name": "Orphan", "Tag": "", "Prefab": "",
                          "Components": {"Transform": {"Enabled": true}}}]})");
        // "Tag" holds a number instead of a string, so the file is reported as not loaded.
        folder->Write("resource/prefabs/WrongType.prefab", R"({"Name": "Odd", "Tag": 5})");
        // Same file name in another folder, so it is a second "Crate". The start-up test expects
        // it to be registered after the one in resource/prefabs, and to be the one that does not
        // get the name.
        folder->Write("resource/zother/Crate.prefab",
                      R"({"Name": "Other", "Tag": "", "Prefab": "", "Components": null})");
        // Not a .prefab file, so it must not be counted or reported.
        folder->Write("resource/scene/readme.txt", "not a prefab");
        commandLine = {"--editor"};
        ::testing::internal::CaptureStdout();
        EngineFixture::SetUp();
        initOutput = ::testing::internal::GetCapturedStdout();
    }

    // Shutdown output is captured and dropped; the folder is removed only after the engine has
    // shut down.
    void TearDown() override
    {
        ::testing::internal::CaptureStdout();
        EngineFixture::TearDown();
        ::testing::internal::GetCapturedStdout();
        folder.reset();
    }

    // engine is set by EngineFixture::SetUp, so these accessors are valid only between SetUp and
    // TearDown.
    Factory& GetFactory() { return *engine->mFactory; }
    Scene& Prefabs() { return GetFactory().GetPrefabScene(); }
    Scene& Live() { return GetFactory().GetLiveScene(); }
    PrefabResourceManager& Registry() { return GetFactory().GetPrefabResourceManager(); }

    // Every file below the folder, by path.
    std::set<std::string> Files() const
    {
        std::set<std::string> files;
        // engine.log is left out so that a log written while the test runs does not show up as a
        // change when file sets are compared.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder->Path()))
            if (entry.is_regular_file() && entry.path().filename() != "engine.log")
                files.insert(fs::relative(entry.path(), folder->Path()).string());
        return files;
    }

    std::unique_ptr<SceneTestFolder> folder;
    std::string initOutput;
    // Shared with every RecordingBehavior; copies owns the clones made during instantiation.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingBehavior>> copies;
};

TEST_F(PrefabTest, StartUpLoadsEveryPrefabFileAndCountsTheNames)
{
    // The registry's load report lies between the Init line and the count line, so the checks
    // below search only in that slice.
    const std::size_t init = initOutput.find("[Prefab Resource Manager] Init.\n");
    const std::size_t found = initOutput.find("[Prefab Resource Manager] Prefabs Found : 2\n");
    ASSERT_NE(init, std::string::npos) << initOutput;
    ASSERT_NE(found, std::string::npos) << initOutput;
    EXPECT_LT(init, found);
    const std::string loading = initOutput.substr(init, found - init);
    EXPECT_NE(loading.find("[json.exception.parse_error.101] parse error at line 1"),
              std::string::npos)
        << loading;
    const std::string broken = (folder->Path() / "resource/prefabs/Broken.prefab").string();
    EXPECT_NE(loading.find("\nSerialization : PARSE ERROR ! File is Invalid or Corrupted!\n"
                           "[Prefab Resource Manager] Not loaded : " +
                           broken + "\n"),
              std::string::npos)
        << loading;
    // This error comes from Missing.prefab, whose child's transform has no Position.
    EXPECT_NE(
        loading.find(
            "[json.exception.out_of_range.403] key 'Position' not found\nOUT_OF_RANGE ERROR !!\n"),
        std::string::npos)
        << loading;
    EXPECT_NE(loading.find("Not loaded : " +
                           (folder->Path() / "resource/prefabs/WrongType.prefab").string()),
              std::string::npos)
        << loading;

    // Named after the file, whatever the file's "Name"; the first Crate loaded keeps the name.
    const auto& ids = Registry().GetPrefabIds();
    // Two names, Barrel and Crate, even though three records load (both Crate files) and four
    // broken files are skipped.
    ASSERT_EQ(ids.size(), 2u);
    GameObject* crate = Prefabs().GetObjectHolder().Get(ids.at("Crate"));
    EXPECT_EQ(crate->mName, "Crate");
    EXPECT_EQ(crate->mTag, "Loot");
    EXPECT_EQ(Prefabs().FindGameObject("Crate"), crate);
    ASSERT_EQ(Registry().GetPrefabs().size(), 3u) << "Barrel and both Crates";
    EXPECT_EQ(Registry().GetPrefabs()[2]->path,
              (folder->Path() / "resource/zother/Crate.prefab").string());
}

TEST_F(PrefabTest, NothingOfABrokenPrefabCanBeFound)
{
    // Ghost and Orphan are names inside Missing.prefab; no name of a failed prefab may stay
    // findable, not even the child whose name was read before the failure.
    for (const char* name : {"Broken", "Missing", "Ghost", "Orphan", "WrongType", "Odd"})
        EXPECT_EQ(Prefabs().FindGameObject(name), nullptr) << name;
    EXPECT_EQ(GetFactory().Instantiate("Orphan"), -1);
    EXPECT_EQ(GetFactory().Instantiate("Missing"), -1);
}

TEST_F(PrefabTest, InstantiateClonesThePrefabTreeIntoTheLiveScene)
{
    const std::size_t prefabObjects = Prefabs().GetObjectHolder().Size();
    // Instantiate takes the name with or without the .prefab suffix; each call adds the root and
    // Lid, so two calls leave 4 live objects.
    for (const char* name : {"Crate", "Crate.prefab"}) {
        const int32_t id = GetFactory().Instantiate(name);
        ASSERT_NE(id, -1) << name;
        GameObject& copy = *Live().GetObjectHolder().Get(id);
        EXPECT_EQ(copy.mName, "Crate") << name;
        EXPECT_EQ(copy.mParent, -1);
        EXPECT_EQ(copy.GetComponentTransform()->position, glm::vec3(1.0f, 2.0f, 0.0f));
        EXPECT_EQ(copy.mBehaviors.size(), 1u);
        ASSERT_EQ(copy.mChildren.size(), 1u);
        GameObject& lid = *Live().GetObjectHolder().Get(copy.mChildren[0]);
        EXPECT_EQ(lid.mName, "Lid");
        // The copy's child transform points at the copy's root transform, not at the prefab's.
        EXPECT_EQ(lid.GetComponentTransform()->parent, copy.GetComponentTransform());
    }
    EXPECT_EQ(Live().GetObjectHolder().Size(), 4u);
    EXPECT_EQ(Prefabs().GetObjectHolder().Size(), prefabObjects) << "the prefab scene is only read";

    // A prefab's child keeps its own name and can be instantiated on its own, as a root.
    const int32_t lid = GetFactory().Instantiate("Lid");
    ASSERT_NE(lid, -1);
    EXPECT_EQ(Live().GetObjectHolder().Get(lid)->mParent, -1);
    EXPECT_EQ(Live().GetObjectHolder().Get(lid)->GetComponentTransform()->parent, nullptr);

    EXPECT_EQ(GetFactory().Instantiate("Nothing"), -1);
    // Four from the two crates plus the lone Lid; the failed "Nothing" adds none.
    EXPECT_EQ(Live().GetObjectHolder().Size(), 5u);
}

TEST_F(PrefabTest, InstantiateLoadsAwakensAndStartsOnlyTheRootScripts)
{
    // Behaviors attached to objects in the prefab scene are what instantiation clones.
    RecordingBehavior first(log, copies, "first"), second(log, copies, "second"),
        child(log, copies, "child");
    GameObject& crate = *Prefabs().FindGameObject("Crate");
    crate.AttachBehavior(&first);
    crate.AttachBehavior(&second);
    Prefabs().FindGameObject("Lid")->AttachBehavior(&child);

    ASSERT_NE(GetFactory().Instantiate("Crate"), -1);
    // Each root script is loaded and then awakened before the next one, and Start runs on all of
    // them only after every Awake.
    EXPECT_EQ(log, (std::vector<std::string>{"load first", "awake first", "load second",
                                             "awake second", "start first", "start second"}));
    // Three clones: both root scripts and the child's, although no hook of the child's clone is
    // logged.
    EXPECT_EQ(copies.size(), 3u) << "the child's script is copied, not started";
}

TEST_F(PrefabTest, InstantiateWithPlacementMovesTheCopyAfterItsScriptsStarted)
{
    // 0.70710677 is both cos 45° and sin 45°, so with it on z and w the quaternion is a 90-degree
    // turn about z, read back as rotation (0, 0, 90).
    const float half = 0.70710677f;
    const int32_t id = GetFactory().Instantiate("Crate", Vector3(5.0f, 6.0f, 7.0f),
                                                Quaternion(0.0f, 0.0f, half, half));
    ASSERT_NE(id, -1);
    TransformComponent* transform = Live().GetObjectHolder().Get(id)->GetComponentTransform();
    EXPECT_EQ(transform->position, glm::vec3(5.0f, 6.0f, 7.0f));
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(transform->rotation, glm::vec3(0.0f, 0.0f, 90.0f), 1e-3f)));
    EXPECT_EQ(GetFactory().Instantiate("Nothing", Vector3(), Quaternion()), -1);

    const int32_t barrel =
        GetFactory().Instantiate("Barrel", Vector3(1.0f, 1.0f, 1.0f), Quaternion());
    // Barrel has no transform, so the placement has nothing to move, yet Instantiate still returns
    // an id.
    ASSERT_NE(barrel, -1) << "a prefab without a transform is placed nowhere but still made";
    EXPECT_EQ(Live().GetObjectHolder().Get(barrel)->GetComponentTransform(), nullptr);
}

// A copy needs a slot in every pool its tree uses (the crate: two objects, two transforms, a
// script). When one pool lacks room for all of it, nothing is made, one line names that pool and
// the caller gets -1; with room for exactly the tree, the copy is made whole.
TEST_F(PrefabTest, InstantiateMakesTheWholeCopyOrNothing)
{
    struct Case {
        const char* pool;
        // Leaves that many slots of the pool free.
        std::function<void(uint64_t free)> fill;
        uint64_t needed;
        std::string line;
    };
    // The null pointer only carries the component type into the returned lambda; its value is
    // never used.
    const auto fillComponents = [this](auto* kind) {
        return [this](uint64_t free) {
            FillComponentPool<std::remove_pointer_t<decltype(kind)>>(Live(), free);
        };
    };
    const std::vector<Case> cases = {
        {"objects",
         [this](uint64_t free) {
             // Creates empty objects until exactly free slots of ObjectHolder::kCapacity remain.
             while (Live().GetObjectHolder().Size() < ObjectHolder::kCapacity - free)
                 GetFactory().CreateEmptyGameObject();
         },
         2, "a scene holds at most 8192 game objects"},
        {"transforms", fillComponents(static_cast<TransformComponent*>(nullptr)), 2,
         "a scene holds at most 4096 \"Transform\" components"},
        {"scripts", fillComponents(static_cast<LuaScriptComponent*>(nullptr)), 1,
         "a scene holds at most 4096 \"Script\" components"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        // Loading a scene whose "Scene" is null empties the live scene, so each case starts from
        // empty pools.
        Live().Load(json({{"Scene", nullptr}}), "empty");
        // Leaves one slot fewer than the crate needs in the tested pool; for objects that is one
        // free slot against the two objects of a copy.
        c.fill(c.needed - 1);
        const auto sizes = [this] {
            return std::vector<std::size_t>{Live().GetObjectHolder().Size(),
                                            Live().GetComponentHolder<TransformComponent>().Size(),
                                            Live().GetComponentHolder<LuaScriptComponent>().Size()};
        };
        const std::vector<std::size_t> before = sizes();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(GetFactory().Instantiate("Crate"), -1);
        EXPECT_EQ(GetFactory().Instantiate("Crate", Vector3(1.0f, 2.0f, 3.0f), Quaternion()), -1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(sizes(), before) << "nothing of the copy is made";
        const std::string line =
            "[Factory][ERROR] Instantiate(\"Crate\"): " + c.line + "; nothing was made.\n";
        // Each of the two failing calls prints exactly one line and nothing more, so the expected
        // text is that line twice.
        EXPECT_EQ(err, line + line) << "the line alone: no pool is asked for a slot";

        // One slot more is room enough.
        if (c.pool == std::string("objects"))
            Live().RemoveGameObject(0);
        else if (c.pool == std::string("transforms"))
            Live().GetComponentHolder<TransformComponent>()[0].mState = kStateDestroyed;
        else
            Live().GetComponentHolder<LuaScriptComponent>()[0].mState = kStateDestroyed;
        // Frees one slot of the tested pool. The free lists are rebuilt, then free object ids are
        // aged kReuseAge + 1 times so the freed id can be handed out again.
        Live().RebuildFreeLists();
        for (int pass = 0; pass <= ObjectHolder::kReuseAge; ++pass)
            Live().GetObjectHolder().AgeFreeIds();
        ::testing::internal::CaptureStdout();
        const int32_t id = GetFactory().Instantiate("Crate");
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(id, -1);
        const GameObject& copy = *Live().GetObjectHolder().Get(id);
        EXPECT_NE(copy.GetComponentTransform(), nullptr);
        EXPECT_EQ(copy.mBehaviors.size(), 1u);
        ASSERT_EQ(copy.mChildren.size(), 1u);
        EXPECT_NE(Live().GetObjectHolder().Get(copy.mChildren[0])->GetComponentTransform(),
                  nullptr);
    }
}

// The same for the object CreateGameObject makes with a transform and a sprite.
TEST_F(PrefabTest, CreateGameObjectMakesItsComponentsOrNothing)
{
    // Fills the sprite pool completely: CreateGameObject's transform would still fit, but its
    // sprite would not.
    FillComponentPool<SpriteComponent>(Live());
    const std::size_t objects = Live().GetObjectHolder().Size();
    const std::size_t transforms = Live().GetComponentHolder<TransformComponent>().Size();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetFactory().CreateGameObject(), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Factory][ERROR] CreateGameObject: a scene holds at most 4096 \"Sprite\" "
              "components; nothing was made.\n");
    EXPECT_EQ(Live().GetObjectHolder().Size(), objects);
    EXPECT_EQ(Live().GetComponentHolder<TransformComponent>().Size(), transforms);
}

TEST_F(PrefabTest, SavePrefabAppendsASuffixWhileTheNameIsTaken)
{
    // The prefab scene already holds "Crate" from the file and now "Crate (1)". The suffix is
    // therefore added again to the suffixed name, giving "Crate (1) (1)".
    Prefabs().GetObjectHolder().Get(Prefabs().CreateGameObject())->mName = "Crate (1)";
    GameObject& object = *Live().GetObjectHolder().Get(GetFactory().CreateEmptyGameObject());
    object.mName = "Crate";
    object.AddComponent<TransformComponent>()->position = glm::vec3(3.0f, 0.0f, 0.0f);

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(GetFactory().SavePrefab(object));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[Factory] Prefab Name Already exist for : Crate\n");
    // Only the written file carries the new name; the live object keeps its own.
    EXPECT_EQ(object.mName, "Crate");
    const std::string text = ReadWholeFile("resource/prefabs/Crate (1) (1).prefab");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const json saved = json::parse(text);
    EXPECT_EQ(saved.at("Name"), "Crate (1) (1)");
    EXPECT_EQ(saved.at("Components").at("Transform").at("Position").at("x"), 3.0);
    // The file is the JSON pretty-printed with two-space indents plus a final newline.
    EXPECT_EQ(text, saved.dump(2) + "\n");

    // A free name is written as it is, and saving it again replaces the file.
    object.mName = "Fresh";
    EXPECT_TRUE(GetFactory().SavePrefab(object));
    object.GetComponentTransform()->position.x = 4.0f;
    EXPECT_TRUE(GetFactory().SavePrefab(object));
    const json fresh = json::parse(ReadWholeFile("resource/prefabs/Fresh.prefab"));
    EXPECT_EQ(fresh.at("Components").at("Transform").at("Position").at("x"), 4.0);
}

TEST_F(PrefabTest, SavePrefabRefusesNamesThatWouldLeaveThePrefabFolder)
{
    GameObject& object = *Live().GetObjectHolder().Get(GetFactory().CreateEmptyGameObject());
    const std::set<std::string> before = Files();
    const std::vector<std::string> names = {
        "../../escape", "sub/dir", "..\\up", "", "..", ".", std::string("nul\0/x", 6)};
    for (const std::string& name : names) {
        object.mName = name;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(GetFactory().SavePrefab(object)) << name;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[Factory][ERROR] Cannot save the prefab"), std::string::npos) << name;
    }
    // Nothing new appears anywhere under the folder, and nothing is written next to it.
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(fs::exists(folder->Path().parent_path() / "escape.prefab"));
}

TEST_F(PrefabTest, ShutdownReturnsEveryRecord)
{
    // Shutdown empties the records but leaves the prefab scene, so Crate can still be
    // instantiated.
    Registry().Shutdown();
    EXPECT_TRUE(Registry().GetPrefabs().empty());
    EXPECT_NE(GetFactory().Instantiate("Crate"), -1) << "the prefab scene stays";
}

TEST_F(PrefabTest, RecordsRunOutAfterThreeHundredPrefabs)
{
    // Writes kMaxPrefabs + 1 files. Numbering from 1000 keeps every name the same width, so name
    // order matches number order and p1300 is the last file, the one refused.
    for (int i = 0; i <= static_cast<int>(PrefabResourceManager::kMaxPrefabs); ++i)
        folder->Write("many/p" + std::to_string(1000 + i) + ".prefab",
                      R"({"Name": "", "Tag": "", "Prefab": ""})");
    // The file system tree is rebuilt on the new folder, so the separate registry below sees only
    // these files.
    engine->mFileSystem->BuildTree((folder->Path() / "many").string());
    // A scene and registry of their own, so the engine's registry is left untouched.
    Scene scene("");
    PrefabResourceManager registry(scene);
    ::testing::internal::CaptureStdout();
    registry.Init();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(registry.GetPrefabs().size(), PrefabResourceManager::kMaxPrefabs);
    EXPECT_NE(out.find("[Prefab Resource Manager][ERROR] More than 300 prefabs; not loaded : " +
                       (folder->Path() / "many/p1300.prefab").string()),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[Prefab Resource Manager] Prefabs Found : 300\n"), std::string::npos);
}

} // namespace
} // namespace Vessin
