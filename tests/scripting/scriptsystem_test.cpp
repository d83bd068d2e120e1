/*
 * Checks the script system from the engine side: the fixed order of its registration rows, what
 * the engine rows reach, the start pass, scene changes asked for by scripts, and what objects made
 * with .new() cost. ProbeBehavior plays a script behaviour that logs its load, awake and start
 * hooks into a list shared across the test, and may run an action inside Awake. The fixture owns
 * every probe in probes and every copy made by prefab instantiation in copies. So each pointer
 * that a behaviour list holds stays valid until the test ends.
 */
#include "engine/enginefixture.h"
#include "objects/scenetestfolder.h"

#include "engine/debugsystem.h"
#include "objects/factory.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "scripting/lua/luastate.h"
#include "scripting/lua/scriptbudget.h"
#include "scripting/scriptsystem.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
// The address sanitizer's count of the heap in use (its header is not installed with every
// compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Vessin {
namespace {

using Log = std::vector<std::string>;

// Logs the start pass's hooks and runs an action in Awake. Copies (prefab instantiation) log
// into the same list and are kept by the test.
class ProbeBehavior : public IBehavior {
public:
    // The log and the copy list are held by pointer, so every copy made in Clone writes to the
    // same log and lands in the same list.
    ProbeBehavior(Log& log, std::vector<std::unique_ptr<ProbeBehavior>>& copies, std::string name,
                  std::function<void()> onAwake = {})
        : mLog(&log), mCopies(&copies), mOnAwake(std::move(onAwake))
    {
        Name = std::move(name);
    }
    // The copy gets the same log, list and Awake action through the implicit copy constructor. The
    // list owns it, and the raw pointer returned is valid while the fixture lives.
    IComponent* Clone() const override
    {
        mCopies->push_back(std::make_unique<ProbeBehavior>(*this));
        return mCopies->back().get();
    }
    COMPONENT_TYPES GetType() const override { return SCRIPT; }
    void LoadScript() override { mLog->push_back("load " + Name); }
    // The entry is logged before the action runs, so a nested pass started by the action logs
    // after this probe's "awake".
    void Awake() override
    {
        mLog->push_back("awake " + Name);
        if (mOnAwake)
            mOnAwake();
    }
    void Start() override { mLog->push_back("start " + Name); }

private:
    Log* mLog;
    std::vector<std::unique_ptr<ProbeBehavior>>* mCopies;
    std::function<void()> mOnAwake;
};

// log collects every probe's hook calls in order, across originals and copies, so tests compare
// one list against the whole pass.
class ScriptSystemTest : public EngineFixture {
protected:
    Scene& Live() { return engine->mFactory->GetLiveScene(); }

    // CreateGameObject returns an id; the object is looked up through the scene's holder to hand
    // back a reference.
    GameObject& NewObject(Scene& scene, const std::string& name)
    {
        GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
        object.mName = name;
        return object;
    }

    // The fixture keeps ownership; only a raw pointer reaches the object's behaviour list through
    // Probe.
    ProbeBehavior& MakeProbe(const std::string& name, std::function<void()> onAwake = {})
    {
        probes.push_back(std::make_unique<ProbeBehavior>(log, copies, name, std::move(onAwake)));
        return *probes.back();
    }

    void Probe(GameObject& object, const std::string& name, std::function<void()> onAwake = {})
    {
        object.AttachBehavior(&MakeProbe(name, std::move(onAwake)));
    }

    // Runs Lua code in the engine's state; "" or the error message.
    static std::string Run(const std::string& code)
    {
        // Only the first line of a failure is kept, so a traceback after the message does not
        // break comparisons: "x:1: boom\nstack traceback:..." becomes "x:1: boom".
        const Lua::CallResult result = Lua::LuaState::Global().RunString(code);
        return result.Valid() ? "" : result.message.substr(0, result.message.find('\n'));
    }

    Log log;
    std::vector<std::unique_ptr<ProbeBehavior>> probes;
    std::vector<std::unique_ptr<ProbeBehavior>> copies;
};

// The list must match the registration order entry for entry; a new row must be added here at the
// same position.
TEST_F(ScriptSystemTest, RowsAreRegisteredInTheFixedOrder)
{
    const std::vector<std::string> expected = {
        "RegisterLuaVectors",       "RegisterLuaVector3",         "RegisterLuaVector4",
        "RegisterLuaQuaternion",    "RegisterLuaConsole",         "RegisterLuaMath",
        "RegisterLuaGameObject",    "RegisterLuaComponent",       "RegisterLuaComponentTypes",
        "RegisterLuaPhysics",       "RegisterLuaAINavigation",    "RegisterLuaTransform",
        "RegisterLuaScript",        "RegisterLuaCameraComponent", "RegisterLuaSpriteComponent",
        "RegisterLuaAnimData",      "RegisterLuaUIText",          "RegisterLuaDebug",
        "RegisterLuaInputEnums",    "RegisterLuaSceneManager",    "RegisterLuaImGuiFlags",
        "RegisterLuaImGuiMainMenu", "RegisterLuaImGuiWidgets",    "RegisterLuaImGuiLayout",
        "RegisterLuaImGuiScope",    "RegisterLuaTimers",          "RegisterLuaGraphics",
        "RegisterLuaTimeSystem",    "RegisterLuaGamepad",         "RegisterLuaInputSystem",
        "RegisterLuaDebugRenderer", "RegisterLuaFactory",         "RegisterLuaCameraSystem",
        "RegisterLuaAudioSystem",   "RegisterLuaEngine",          "RegisterLuaWindow",
    };
    std::vector<std::string> names;
    for (const ScriptSystem::Registration& row : ScriptSystem::RegistrationOrder())
        names.push_back(row.name);
    EXPECT_EQ(names, expected);
}

TEST_F(ScriptSystemTest, EngineRowsReachTheEnginesOwnSystems)
{
    const std::vector<std::string> checks = {
        "assert(type(Engine) == 'userdata' and type(Window) == 'userdata')",
        "assert(type(Debug) == 'userdata' and type(SceneManager) == 'userdata')",
        "assert(type(TimeSystem) == 'table' and type(Time) == 'userdata')",
        "assert(Time:GetDeltaTime() == 0 and Time.GetTimeElapsed() == 0)",
        "assert(ELOG.ERROR == 1 and ELOG.WARNING == 2 and ELOG.MESSAGE == 3)",
        "assert(not pcall(function() ELOG.ERROR = 5 end))",
        "Debug:Log('plain') Debug.Log(ELOG.ERROR, 'loud')",
        "assert(Window:GetFullScreenStatus() == true)",
        "assert(Debug.new() ~= Debug)",
        "assert(Script.new():GetEnvironment() == nil)",
    };
    // Each check runs separately in the global state, so a failure names exactly the check that
    // failed.
    for (const std::string& check : checks)
        EXPECT_EQ(Run(check), "") << check;

    // Only the two Log calls reach the script log. The one given no level is stored as MESSAGE,
    // and the one given ELOG.ERROR as ERROR.
    const LogTail& entries = engine->mDebugSystem->mScriptLog;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, ELOG::MESSAGE);
    EXPECT_EQ(entries[0].text, "plain");
    EXPECT_EQ(entries[1].level, ELOG::ERROR);
    EXPECT_EQ(entries[1].text, "loud");

    // ExitGame is expected to clear the engine's running flag rather than fail.
    EXPECT_EQ(Run("Engine.ExitGame()"), "");
    EXPECT_FALSE(engine->mIsRunning);
}

// "DebugRenderer" is the graphics system's renderer; one made from Lua owns no GL objects, so
// collecting it needs no context. "UIText" drives a free-standing reveal.
TEST_F(ScriptSystemTest, DebugRendererAndUITextRows)
{
    // The checks share the global t, so their order matters. Nine updates of 1/60 after Start move
    // the reveal from 'a' to 'b'. After Stop, ninety more leave it at 'b'. Reset brings it back to
    // 'a'.
    const std::vector<std::string> checks = {
        "assert(type(DebugRenderer) == 'userdata')",
        "local d = DebugRenderer.new() assert(d ~= DebugRenderer) d = nil collectgarbage()",
        "t = UIText.new() t:SetText('abc')",
        "assert(t:GetNextLetter() == 'a' and t:GetID() == -1 and not t:Done())",
        "t:Start() for i = 1, 9 do t:Update(1 / 60) end assert(t:GetNextLetter() == 'b')",
        "t:Stop() for i = 1, 90 do t:Update(1 / 60) end assert(t:GetNextLetter() == 'b')",
        "t:SetLetterRate(0.5) assert(t:GetLetterRate() == 0.5)",
        "assert(t.isStaticText == true) t.isStaticText = false assert(t.isStaticText == false)",
        "t:SetColor(1, 0, 0, 1) t:Hide() t:SetFont('Other.ttf') t:Reset()",
        "assert(t:GetNextLetter() == 'a')",
        "t:SetText('') assert(t:GetNextLetter() == '\\0') t = nil collectgarbage()",
    };
    for (const std::string& check : checks)
        EXPECT_EQ(Run(check), "") << check;
}

TEST_F(ScriptSystemTest, ObjectsInstantiatedDuringThePassAreStartedOnlyByInstantiate)
{
    // A removed slot, aged until it may be handed out again: the instantiated copy lands in a
    // slot that the pass had listed.
    GameObject& doomed = NewObject(Live(), "Doomed");
    GameObject& spawner = NewObject(Live(), "Spawner");
    Live().RemoveGameObject(doomed.mID);
    // The loop runs kReuseAge + 1 times (pass 0 up to kReuseAge), enough aging for the freed id of
    // Doomed to be handed out again.
    for (int pass = 0; pass <= ObjectHolder::kReuseAge; ++pass)
        Live().GetObjectHolder().AgeFreeIds();
    Probe(NewObject(engine->mFactory->GetPrefabScene(), "Spawn"), "spawned");
    Probe(spawner, "spawner", [this] { engine->mFactory->Instantiate("Spawn"); });

    // The expected log shows the instantiated copy loaded, woken and started inside the spawner's
    // Awake, before the pass itself starts the spawner. The copy gets no second start from the
    // pass.
    engine->mScriptSystem->StartScripts();
    EXPECT_EQ(log, (Log{"load spawner", "awake spawner", "load spawned", "awake spawned",
                        "start spawned", "start spawner"}));
    // Doomed was created first, so slot 0 is the freed one; the copy named "Spawn" sitting there
    // shows it reused the slot.
    EXPECT_EQ(Live().GetObjectHolder().Get(0)->mName, "Spawn") << "the copy reused the slot";
    EXPECT_TRUE(engine->mScriptSystem->scriptsRunning);
}

TEST_F(ScriptSystemTest, HooksThatChangeBehaviourListsDoNotDisturbThePass)
{
    GameObject& first = NewObject(Live(), "First");
    GameObject& second = NewObject(Live(), "Second");
    ProbeBehavior& late = MakeProbe("late");
    // During a's Awake, Second is removed, so c is never loaded. late is attached to First
    // mid-pass; the log shows it only started, never loaded or woken.
    Probe(first, "a", [&] {
        Live().RemoveGameObject(second.mID);
        first.AttachBehavior(&late);
    });
    Probe(first, "b");
    Probe(second, "c");

    engine->mScriptSystem->StartScripts();
    EXPECT_EQ(log,
              (Log{"load a", "awake a", "load b", "awake b", "start a", "start b", "start late"}))
        << "the removed object's script is skipped; the added one joins the next step";
}

TEST_F(ScriptSystemTest, SceneChangeRequestedWhileStartingStaysPending)
{
    SceneTestFolder folder;
    folder.Write("second.scene", R"({"Scene": [{"Name": "Second"}]})");
    folder.Write("first.lua", R"(function Awake() SceneManager:ChangeScene("second.scene") end)");
    folder.Write(
        "first.scene",
        R"({"Scene": [{"Name": "First", "Behaviors": {"Script": {"Script": "first.lua"}}}]})");
    // The change only records a request; the first Update loads first.scene, whose script's Awake
    // asks for second.scene.
    engine->mFactory->ChangeScene("first.scene");
    ::testing::internal::CaptureStdout();
    engine->mFactory->Update(Engine::kFixedStep);
    // The request made during Awake is still pending after the step, not applied in the middle of
    // the start pass.
    EXPECT_EQ(engine->mFactory->GetRequestedScenePath(), "second.scene");
    // The second Update carries out the pending request and clears it.
    engine->mFactory->Update(Engine::kFixedStep);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(engine->mFactory->FindGameObjectByName("Second"), nullptr);
    EXPECT_EQ(engine->mFactory->GetRequestedScenePath(), "");
}

// A script reaches scenes of its own game folder only, however the path leads out; a scene
// inside is still requested.
TEST_F(ScriptSystemTest, ScriptsChangeOnlyToScenesInsideTheGameFolder)
{
    SceneTestFolder outside;
    outside.Write("other.scene", R"({"Scene": [{"Name": "Other"}]})");
    const std::string otherScene = (outside.Path() / "other.scene").string();
    SceneTestFolder folder;
    std::filesystem::create_symlink(otherScene, folder.Path() / "link.scene");
    folder.Write("inside.scene", R"({"Scene": [{"Name": "Inside"}]})");
    // Both spellings climb from the game folder into the sibling folder that holds other.scene,
    // one with '/' and one with '\'.
    const std::string up = "../" + outside.Path().filename().string() + "/other.scene";
    const std::string upBackslashed = "..\\" + outside.Path().filename().string() + "\\other.scene";
    const struct {
        std::string path;
        bool refused;
    } cases[] = {{otherScene, true},      {up, true}, {upBackslashed, true}, {"link.scene", true},
                 {"inside.scene", false}, {"", false}};
    for (const auto& c : cases) {
        std::string spelt = c.path;
        // Each backslash is doubled so the Lua string literal yields the path as written. The
        // search resumes two characters on to skip the pair just made: "..\x" becomes "..\\x".
        for (std::size_t at = spelt.find('\\'); at != std::string::npos;
             at = spelt.find('\\', at + 2))
            spelt.insert(at, 1, '\\');
        // pcall keeps a refusal from stopping the script; the error text, or "nil" when none, is
        // printed to the captured output.
        folder.Write("probe.lua",
                     "function Awake() local ok, error = pcall(SceneManager.ChangeScene, "
                     "SceneManager, '" +
                         spelt + "') Console.WriteLine(tostring(error)) end");
        folder.Write(
            "probe.scene",
            R"({"Scene": [{"Name": "Probe", "Behaviors": {"Script": {"Script": "probe.lua"}}}]})");
        engine->mFactory->ChangeScene("probe.scene");
        ::testing::internal::CaptureStdout();
        engine->mFactory->Update(Engine::kFixedStep);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // A refused path must print its own name with the refusal and leave no request. Allowed
        // paths, the empty one included, must leave exactly that path requested.
        if (c.refused) {
            EXPECT_NE(out.find(c.path + ": outside the game folder"), std::string::npos) << out;
            EXPECT_EQ(engine->mFactory->GetRequestedScenePath(), "") << c.path;
        } else {
            EXPECT_EQ(out.find("outside the game folder"), std::string::npos) << out;
            EXPECT_EQ(engine->mFactory->GetRequestedScenePath(), c.path) << out;
        }
    }
}

// Every object a script can make with .new() keeps beside its Lua block no more than it is charged
// to the script memory limit: 20 of each, held, grow the heap outside Lua by at most their charge
// and 2 KiB each.
TEST_F(ScriptSystemTest, ObjectsMadeWithNewChargeWhatTheyKeep)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "counts the heap through the address sanitizer";
#else
    // Collects, sorted and space-separated, every global whose new() can be called without
    // arguments and returns userdata.
    ASSERT_EQ(Run("makeable = {}"
                  " for name, value in pairs(_G) do"
                  "   local ok, made = pcall(function() return value.new() end)"
                  "   if ok and type(made) == 'userdata' then makeable[#makeable + 1] = name end"
                  " end"
                  " table.sort(makeable) makeable = table.concat(makeable, ' ')"),
              "");
    lua_State* L = Lua::LuaState::Global().Handle();
    lua_getglobal(L, "makeable");
    const std::string names = lua_tostring(L, -1);
    lua_pop(L, 1);
    // These types must be among the names found, so an empty or broken scan cannot pass the loop
    // below.
    for (const char* name : {"DebugRenderer", "AudioSystem", "Debug", "ForceManager", "GameObject"})
        EXPECT_NE(names.find(name), std::string::npos) << name << " in " << names;
    Lua::ScriptBudget& budget = Lua::ScriptBudget::Process();
    std::istringstream list(names);
    for (std::string name; list >> name;) {
        // Collecting first keeps garbage from earlier types out of this type's before-counts.
        EXPECT_EQ(Run("collectgarbage()"), "");
        const std::size_t heapBefore = __sanitizer_get_current_allocated_bytes();
        const std::size_t keptBefore = budget.Kept();
        const std::size_t luaBefore = budget.LuaBytes();
        EXPECT_EQ(Run("held = {} for i = 1, 20 do held[i] = " + name + ".new() end"), "") << name;
        const std::size_t heap = __sanitizer_get_current_allocated_bytes() - heapBefore;
        const std::size_t charged = budget.Kept() - keptBefore;
        // The Lua count can fall while the objects are made, since a collection may run; it is
        // clamped at 0 so the unsigned subtraction cannot wrap.
        const std::size_t lua = budget.LuaBytes() > luaBefore ? budget.LuaBytes() - luaBefore : 0;
        // Growth outside Lua may exceed the budget's charge by at most 2048 bytes per object: 20
        // objects allow 40960 extra bytes.
        EXPECT_LE(heap, charged + lua + 20 * 2048) << name << ": charged " << charged;
        EXPECT_EQ(Run("held = nil collectgarbage()"), "");
        // Once the held objects are dropped and collected, every byte charged for them must have
        // been given back.
        EXPECT_EQ(budget.Kept(), keptBefore) << name << " gives its charge back";
    }
#endif
}

// A path no file can have is refused before it is requested.
TEST_F(ScriptSystemTest, ScenePathsLongerThanAnyFileNameAreRefused)
{
    const std::string requested = engine->mFactory->GetRequestedScenePath();
    // 4096 bytes is one more than the 4095-byte limit the refusal names, so the call must fail
    // before any request is made.
    const std::string refusal = Run("SceneManager:ChangeScene(string.rep('a', 4096))");
    EXPECT_NE(refusal.find("ChangeScene: a path of at most 4095 bytes expected, got one of 4096 "
                           "bytes"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(engine->mFactory->GetRequestedScenePath(), requested);
}

// A scene written by a script names script components outside its folder: none of them runs or
// is compiled, each is reported with its path, and nothing of the files reaches a log.
TEST_F(ScriptSystemTest, AScenesScriptComponentsRunOnlyFilesOfTheGameFolder)
{
    SceneTestFolder outside;
    outside.Write("evil.lua", "Console.WriteLine('RAN OUTSIDE')");
    const std::string evil = (outside.Path() / "evil.lua").string();
    const std::string name = outside.Path().filename().string();
    SceneTestFolder folder;
    std::filesystem::create_symlink(evil, folder.Path() / "link.lua");
    folder.Write("inside.lua", "Console.WriteLine('RAN INSIDE')");
    // Every path but the last leads outside: absolute, climbing with '/' or '\', a system file,
    // and a link out. inside.lua is the one script expected to run.
    const std::string paths[] = {evil,
                                 "../" + name + "/evil.lua",
                                 "..\\" + name + "\\evil.lua",
                                 "/etc/passwd",
                                 "link.lua",
                                 "inside.lua"};
    // One object named Probe per path, each with a single script behaviour naming that path.
    nlohmann::json scene = {{"Scene", nlohmann::json::array()}};
    for (const std::string& path : paths)
        scene["Scene"].push_back(
            {{"Name", "Probe"}, {"Behaviors", {{"Script", {{"Script", path}}}}}});
    folder.Write("probe.scene", scene.dump());
    engine->mFactory->ChangeScene("probe.scene");
    ::testing::internal::CaptureStdout();
    engine->mFactory->Update(Engine::kFixedStep);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The bound i + 1 < size leaves out inside.lua, the last path, which must not be refused.
    for (std::size_t i = 0; i + 1 < std::size(paths); ++i)
        EXPECT_NE(out.find("File : " + paths[i] + "\n\tError Message : cannot open " + paths[i] +
                           ": outside the game folder"),
                  std::string::npos)
            << paths[i] << "\n"
            << out;
    EXPECT_NE(out.find("RAN INSIDE"), std::string::npos) << out;
    EXPECT_EQ(out.find("RAN OUTSIDE"), std::string::npos) << out;
    // "root:" would appear only if the system file's text leaked into the printed output or the
    // error log file.
    EXPECT_EQ(out.find("root:"), std::string::npos) << out;
    EXPECT_EQ(ReadWholeFile(folder.Path() / "temp/script_errors.log").find("root:"),
              std::string::npos);
}

} // namespace
} // namespace Vessin
