/*
 * Tests LuaScriptComponent on the engine's global Lua state. Each load failure (a missing file, a
 * folder, or a top level that raises) is printed, recorded once in ScriptErrors and appended to
 * the script error log, while an empty path prints a notice and records nothing. A script whose
 * Awake fails gets no Update. A repeated AI failure is reported every time, but only
 * kMaxKeptErrors are kept, and they are charged to the script budget until the component goes.
 * Copies share one environment, and assignment lets it be collected; JSON keeps path, name and
 * enabled flag.
 */
#include "engine/enginefixture.h"
#include "objects/scenetestfolder.h"

#include "scripting/lua/luastate.h"
#include "scripting/luascriptcomponent.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Vessin {
namespace {

using nlohmann::json;

// Script components on the engine's Lua state; each test keeps its files in a fresh working folder.
class LuaScriptComponentTest : public EngineFixture {
protected:
    // Loads the file into the component and returns what the load printed.
    static std::string Load(LuaScriptComponent& script, const std::string& path)
    {
        // The path is set before the capture starts, so the returned text holds only what
        // LoadScript printed.
        script.SetScriptPath(path);
        ::testing::internal::CaptureStdout();
        script.LoadScript();
        return ::testing::internal::GetCapturedStdout();
    }

    // Full collections, so that values only weak tables hold are gone.
    static void Collect()
    {
        lua_State* L = Lua::LuaState::Global().Handle();
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
};

TEST_F(LuaScriptComponentTest, EveryFailureIsReportedAndRecordedOnce)
{
    SceneTestFolder folder;
    folder.Write("top.lua", "error('top failed')\n");
    folder.Write("hooks.lua", "function Awake() error('awake failed') end\n"
                              "function Update() error('never reached') end\n");
    // A directory under a script's name must fail with its own message, not as a missing file.
    std::filesystem::create_directory(folder.Path() / "folder.lua");
    struct Case {
        std::string path;
        std::string printed;
        std::string title;
        std::string message;
    };
    // Each row gives the path, the start of the printed report, and the recorded title and
    // message; an empty title means nothing may be recorded.
    const std::vector<Case> cases = {
        {"missing.lua",
         "[Lua Script] Script Loading Failed! GameObject : \n\tFile : missing.lua\n"
         "\tError Message : cannot open missing.lua: No such file or directory\n",
         "First Pass Loading Failed", "cannot open missing.lua: No such file or directory"},
        {"folder.lua",
         "[Lua Script] Script Loading Failed! GameObject : \n\tFile : folder.lua\n"
         "\tError Message : cannot open folder.lua: is a folder, not a file\n",
         "First Pass Loading Failed", "cannot open folder.lua: is a folder, not a file"},
        {"top.lua",
         "[Lua Script] Loading Success, but environment execution failed!\n"
         "\tCall Status : runtime\n\tError Message : top.lua:1: top failed\n",
         "runtime", "top.lua:1: top failed"},
        {"", "[Lua Script] Empty Path, not Loading!\n", "", ""},
    };
    for (const Case& c : cases) {
        LuaScriptComponent script;
        const std::string printed = Load(script, c.path);
        // Only prefixes are compared, so anything printed after the expected text is allowed.
        EXPECT_EQ(printed.substr(0, c.printed.size()), c.printed) << c.path;
        EXPECT_FALSE(script.IsLoaded()) << c.path;
        // loadAttempted is set for every non-empty path, even one that fails, and stays false for
        // the empty path.
        EXPECT_EQ(script.loadAttempted, !c.path.empty()) << c.path;
        if (c.title.empty()) {
            EXPECT_TRUE(script.ScriptErrors.empty());
            continue;
        }
        ASSERT_EQ(script.ScriptErrors.size(), 1u) << c.path;
        EXPECT_EQ(script.ScriptErrors[0].first, c.title);
        EXPECT_EQ(script.ScriptErrors[0].second.substr(0, c.message.size()), c.message);
    }

    // Loading hooks.lua only defines its functions, so its failure comes from calling Awake, not
    // from the load.
    LuaScriptComponent hooks;
    Load(hooks, "hooks.lua");
    ASSERT_TRUE(hooks.IsLoaded());
    ::testing::internal::CaptureStdout();
    hooks.Awake();
    // Update follows the failed Awake; the single recorded error below shows it was never run.
    hooks.Update(Engine::kFixedStep);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("SCRIPT: runtime error\n\thooks.lua:1: awake failed", 0), 0u)
        << printed;
    EXPECT_TRUE(hooks.HasRuntimeError());
    ASSERT_EQ(hooks.ScriptErrors.size(), 1u) << "the failed script's Update is not called";
    EXPECT_EQ(hooks.ScriptErrors[0].first, "runtime");

    // Every recorded failure is also in the script error log, one entry each.
    std::ifstream logFile(folder.Path() / "temp" / "script_errors.log");
    // The log is read after all five failures, so it must hold one entry for each.
    const std::string log((std::istreambuf_iterator<char>(logFile)),
                          std::istreambuf_iterator<char>());
    for (const char* entry :
         {"[Script] First Pass Loading Failed | GameObject :  | File : missing.lua\n\tcannot open",
          "[Script] First Pass Loading Failed | GameObject :  | File : folder.lua\n",
          "[Script] runtime | GameObject :  | File : top.lua\n\ttop.lua:1: top failed",
          "[Script] runtime | GameObject :  | File : hooks.lua\n\thooks.lua:1: awake failed"})
        EXPECT_NE(log.find(entry), std::string::npos) << entry << "\nin:\n" << log;
    EXPECT_EQ(log.find("never reached"), std::string::npos);
}

// An AI update that fails every step with a 16 KiB message: each failure is reported and logged,
// the component keeps the first kMaxKeptErrors of them, charged to the script budget until it goes.
TEST_F(LuaScriptComponentTest, ARepeatedFailureKeepsABoundedCharge)
{
    SceneTestFolder folder;
    // One failed result is passed in 300 times; level 0 keeps a position prefix off the 16384-byte
    // message.
    const Lua::CallResult failure =
        Lua::LuaState::Global().RunString("error(string.rep('e', 16 * 1024), 0)");
    ASSERT_FALSE(failure.Valid());
    const std::size_t keptBefore = Lua::ScriptBudget::Process().Kept();
    {
        LuaScriptComponent script;
        ::testing::internal::CaptureStdout();
        for (int step = 0; step < 300; ++step)
            script.CheckAICallResult(failure);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        std::size_t reports = 0;
        for (std::size_t at = printed.find("SCRIPT: Something went horribly wrong");
             at != std::string::npos;
             at = printed.find("SCRIPT: Something went horribly wrong", at + 1))
            ++reports;
        EXPECT_EQ(reports, 300u);
        EXPECT_EQ(script.ScriptErrors.size(), LuaScriptComponent::kMaxKeptErrors);
        const std::size_t kept = Lua::ScriptBudget::Process().Kept() - keptBefore;
        // Each kept error costs its message plus some overhead. For example, with kMaxKeptErrors
        // of 10 the charge must lie between 163840 and 174080 bytes.
        EXPECT_GE(kept, LuaScriptComponent::kMaxKeptErrors * (std::size_t(16) << 10));
        EXPECT_LT(kept, LuaScriptComponent::kMaxKeptErrors * (std::size_t(17) << 10));
    }
    // Destroying the component gives its whole charge back to the budget.
    EXPECT_EQ(Lua::ScriptBudget::Process().Kept(), keptBefore);
}

TEST_F(LuaScriptComponentTest, CopiesShareTheEnvironmentAndAssignmentReleasesTheOldOne)
{
    SceneTestFolder folder;
    folder.Write("value.lua", "value = 1\n");
    LuaScriptComponent loaded;
    Load(loaded, "value.lua");
    ASSERT_TRUE(loaded.IsLoaded());

    // The copy constructor shares the environment; lua_rawequal below proves both refer to the
    // same table.
    LuaScriptComponent copy = loaded;
    lua_State* L = Lua::LuaState::Global().Handle();
    copy.GetEnvironment().Push(L);
    loaded.GetEnvironment().Push(L);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);

    LuaScriptComponent& alias = copy;
    // Assigning the component to itself through a reference must not drop the environment it
    // holds.
    copy = alias;
    EXPECT_EQ(copy.GetEnvironment().Type(), LUA_TTABLE) << "self-assignment keeps the references";

    // Held only weakly from here on: once both components let go, the environment is collected.
    lua_newtable(L);
    // A metatable with __mode 'k' makes the table's keys weak, so the environment stored as a key
    // is not kept alive by it.
    lua_newtable(L);
    lua_pushstring(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    loaded.GetEnvironment().Push(L);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    // Popping into a LuaRef leaves the weak table as the only extra holder of the environment.
    const Lua::LuaRef weak = Lua::LuaRef::Pop(L);

    const LuaScriptComponent fresh;
    // A default-constructed component has a nil environment, so both assignments drop their
    // reference.
    loaded = fresh;
    copy = fresh;
    EXPECT_TRUE(copy.GetEnvironment().IsNil());
    Collect();
    weak.Push(L);
    lua_pushnil(L);
    // lua_next returning 0 means the weak table is empty, so its key was collected.
    EXPECT_EQ(lua_next(L, -2), 0) << "the old environment was released";
    lua_pop(L, 1);
}

TEST_F(LuaScriptComponentTest, JsonKeepsPathNameAndEnabled)
{
    LuaScriptComponent script;
    // With only Script given, Name takes its default and the component is enabled.
    script.Deserialize({{"Script", "resource/scripts/a.lua"}});
    EXPECT_EQ(script.Name, "Script Name");
    EXPECT_TRUE(script.mEnabled);
    script.Deserialize({{"Script", "b.lua"}, {"Name", "B"}, {"Enabled", false}});
    json behaviors;
    script.Serialize(behaviors);
    // Each Serialize appends one object to the "Script" array, so two calls give two entries.
    script.Serialize(behaviors);
    EXPECT_EQ(behaviors.dump(), R"({"Script":[{"Enabled":false,"Name":"B","Script":"b.lua"},)"
                                R"({"Enabled":false,"Name":"B","Script":"b.lua"}]})");

    // A missing Script key throws, while Name and Enabled may be absent.
    EXPECT_THROW(script.Deserialize({{"Name", "no path"}}), json::out_of_range);
    try {
        script.Deserialize({{"Script", "c.lua"}, {"Enabled", 1}});
        ADD_FAILURE() << "a number is not a boolean";
    } catch (const json::type_error& e) {
        EXPECT_NE(std::string(e.what()).find("type must be boolean, but is number"),
                  std::string::npos);
    }
}

} // namespace
} // namespace Vessin
