/*
 * Tests AIStateComponent saving and reading its state list, then the script system's AI set-up on
 * live-scene objects whose script files are written into a temporary folder. NewHost builds an
 * object with a one-entry state list and a Lua script component that has already loaded host.lua,
 * which LoadAIState runs against. LoadAIState and Step wrap the script-system calls and return
 * what they printed. The set-up tests rewrite the engine's ai_state.lua between calls, so the same
 * host is loaded again after each change.
 */
#include "engine/enginefixture.h"
#include "objects/scenetestfolder.h"

#include "objects/factory.h"
#include "objects/scene.h"
#include "scripting/aistatecomponent.h"
#include "scripting/lua/luastate.h"
#include "scripting/luascriptcomponent.h"
#include "scripting/scriptsystem.h"

#include <string>
#include <vector>

namespace Vessin {
namespace {

using nlohmann::json;

TEST(AIStateComponentTest, ANewComponentSavesItsTwoTestStatesAndReplacesWhatWasStored)
{
    // The stale key is missing from the expected dump, so Serialize replaces the entry rather than
    // merging.
    json components = {{"AI_State", {{"stale", 1}}}};
    AIStateComponent().Serialize(components);
    EXPECT_EQ(components.dump(),
              R"({"AI_State":{"Enabled":true,"state_map":[)"
              R"({"first":"Test1","second":"resource/scripts/AIState_1.lua"},)"
              R"({"first":"Test2","second":"resource/scripts/AIState_2.lua"}]}})");
}

TEST(AIStateComponentTest, ReadingKeepsTheOldListUnlessTheWholeMapConverts)
{
    // The two test states a new component starts with, which every failing case must leave
    // untouched.
    const std::vector<StatePair> old = AIStateComponent().state_map;
    struct Case {
        json data;
        std::string error; // "" when the read succeeds
        std::vector<StatePair> states;
        bool enabled;
        std::string printed;
    };
    const std::string enabledMissing =
        "[Deserialize:IComponent] Enabled not found, defaulting bool value to true\n";
    // A repeated first name is kept in its place, so the list is not a map. A missing Enabled
    // prints a notice and stays true. Every type or key error, including a non-boolean Enabled,
    // leaves the old list and flag as they were, so nothing is assigned until the whole input
    // converts.
    const std::vector<Case> cases = {
        {json::parse(R"({"state_map": [{"first": "B", "second": "b.lua"},
                         {"first": "A", "second": "a.lua"}, {"first": "B", "second": "c.lua"}]})"),
         "",
         {{"B", "b.lua"}, {"A", "a.lua"}, {"B", "c.lua"}},
         true,
         enabledMissing},
        {json::parse(R"({"Enabled": false, "state_map": []})"), "", {}, false, ""},
        {json::parse(R"({"Enabled": true, "state_map": {"first": "A", "second": "a.lua"}})"),
         "type must be array, but is object", old, true, ""},
        {json::parse(R"({"Enabled": true})"), "key 'state_map' not found", old, true, ""},
        {json::parse(R"({"Enabled": true, "state_map": [{"first": "A", "second": "a.lua"},
                         {"first": "B"}]})"),
         "key 'second' not found", old, true, ""},
        {json::parse(R"({"Enabled": true, "state_map": [{"first": 1, "second": "a.lua"}]})"),
         "type must be string, but is number", old, true, ""},
        {json::parse(R"({"Enabled": 1, "state_map": []})"), "type must be boolean, but is number",
         old, true, ""},
    };
    for (const Case& c : cases) {
        AIStateComponent component;
        std::string error;
        ::testing::internal::CaptureStdout();
        try {
            component.Deserialize(c.data);
        } catch (const json::exception& e) {
            error = e.what();
        }
        // Compared exactly, so only the case without Enabled may print anything.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed) << c.data;
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.data;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.data << ": " << error;
        EXPECT_EQ(component.state_map, c.states) << c.data;
        EXPECT_EQ(component.IsEnabled(), c.enabled) << c.data;
    }
}

// The AI set-up on objects of the live scene, with the engine AI script in a fresh folder.
class AIStateSetUpTest : public EngineFixture {
protected:
    // A live object whose first script is host.lua, loaded, with an AI state component.
    LuaScriptComponent& NewHost(const std::string& statePath = "only.lua")
    {
        Scene& scene = engine->mFactory->GetLiveScene();
        GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
        object.AddComponent<AIStateComponent>()->state_map = {{"Only", statePath}};
        LuaScriptComponent& script = *object.AddComponent<LuaScriptComponent>();
        script.SetScriptPath("host.lua");
        script.LoadScript();
        return script;
    }

    std::string LoadAIState(LuaScriptComponent& script)
    {
        ::testing::internal::CaptureStdout();
        engine->mScriptSystem->LoadAIState(script);
        return ::testing::internal::GetCapturedStdout();
    }

    std::string Step()
    {
        ::testing::internal::CaptureStdout();
        engine->mScriptSystem->UpdateScripts(Engine::kFixedStep);
        return ::testing::internal::GetCapturedStdout();
    }

    // Files written here are found through the relative paths the engine opens, such as
    // resource/scripts/__ENGINE/ai_state.lua.
    SceneTestFolder folder;
};

TEST_F(AIStateSetUpTest, SlotsStayUnboundUntilTheScriptRunsAndThenHoldWhatItDefines)
{
    folder.Write("host.lua", "");
    LuaScriptComponent& script = NewHost();
    ASSERT_TRUE(script.IsLoaded());

    // Missing: reported, recorded, nothing bound and nothing called.
    EXPECT_EQ(LoadAIState(script), "SCRIPT: LOADING FAILED!\n\tsol::error::what() is cannot open "
                                   "resource/scripts/__ENGINE/ai_state.lua: No such file or "
                                   "directory\n");
    // One error is recorded, titled for the failed load, and no hook is bound, so the following
    // Step calls nothing and prints nothing.
    ASSERT_EQ(script.ScriptErrors.size(), 1u);
    EXPECT_EQ(script.ScriptErrors[0].first, "AI State Loading Failed");
    EXPECT_FALSE(script.hooks.AI_STATE_Add.IsBound());
    EXPECT_FALSE(script.hooks.AI_STATE_Update.IsBound());
    EXPECT_EQ(Step(), "");

    // Defines only AI_STATE_Add: the update is bound to nil and fails on every step.
    folder.Write("resource/scripts/__ENGINE/ai_state.lua", "function AI_STATE_Add() end\n");
    EXPECT_EQ(LoadAIState(script), "");
    EXPECT_TRUE(script.hooks.AI_STATE_Add.IsFunction());
    // Loading binds a hook slot even when the file does not define it, so AI_STATE_Change is bound
    // yet holds no function.
    EXPECT_TRUE(script.hooks.AI_STATE_Change.IsBound());
    EXPECT_FALSE(script.hooks.AI_STATE_Change.IsFunction());
    const std::string failure = "SCRIPT: Something went horribly wrong running the code: runtime "
                                "error\n\tattempt to call a nil value";
    // Each step calls the nil update and fails, adding one error per step.
    for (int step = 0; step < 2; ++step)
        EXPECT_EQ(Step().substr(0, failure.size()), failure);
    EXPECT_EQ(script.ScriptErrors.size(), 3u);
    // The load error plus two failed steps make three records. These failures do not set the
    // runtime-error flag.
    EXPECT_FALSE(script.HasRuntimeError());

    // Failing while it runs: reported, recorded, and the earlier machine is let go.
    folder.Write("resource/scripts/__ENGINE/ai_state.lua", "error('broken', 0)\n");
    const std::string broken =
        "SCRIPT: Something went horribly wrong running the code: runtime error\n\tbroken\n";
    // Only the head is compared because a traceback follows the message.
    const std::string printed = LoadAIState(script);
    EXPECT_EQ(printed.substr(0, broken.size()), broken) << printed;
    EXPECT_EQ(script.ScriptErrors.back().first, "runtime");
    // The failed run unbinds the hooks left from the previous load, so Step again runs nothing.
    EXPECT_FALSE(script.hooks.AI_STATE_Add.IsBound());
    EXPECT_FALSE(script.hooks.AI_STATE_Update.IsBound());
    EXPECT_EQ(Step(), "");
}

TEST_F(AIStateSetUpTest, TheMachineLivesInTheHostsEnvironment)
{
    // Speed is a global of host.lua, and the machine reads it into Seen.
    folder.Write("host.lua", "Speed = 3\n");
    folder.Write("resource/scripts/__ENGINE/ai_state.lua",
                 "Seen = Speed\nfunction AI_STATE_Update() end\n");
    LuaScriptComponent& script = NewHost();
    EXPECT_EQ(LoadAIState(script), "");
    // Seen lands among the host script's variables and not in the shared global state, so the
    // machine runs in the host's environment.
    EXPECT_EQ(script.GetScriptVariable("Seen").Type(), LUA_TNUMBER);
    EXPECT_EQ(Lua::LuaState::Global().Get("Seen").Type(), LUA_TNIL);
    EXPECT_EQ(Step(), "");
}

// A state file outside the game folder is never run: the machine reports it with its path.
TEST_F(AIStateSetUpTest, StateFilesComeOnlyFromTheGameFolder)
{
    SceneTestFolder outside;
    outside.Write("state.lua", "print('RAN OUTSIDE')");
    const std::string name = outside.Path().filename().string();
    const std::string absolute = (outside.Path() / "state.lua").string();
    SceneTestFolder game;
    game.Write("host.lua", "");
    const std::string machine = "resource/scripts/__ENGINE/ai_state.lua";
    // The engine's own state machine is copied in from the game directory, so the refusal comes
    // from its real path handling.
    game.Write(machine, ReadWholeFile(std::string(VESSIN_GAME_DIR) + "/" + machine));
    // A link inside the game folder that points outside it, so the check must follow links and not
    // only the written path.
    std::filesystem::create_symlink(absolute, game.Path() / "link.lua");
    // An absolute path, parent-step paths with either slash style, and the link: each one must be
    // refused.
    const std::string paths[] = {absolute, "../" + name + "/state.lua",
                                 "..\\" + name + "\\state.lua", "link.lua"};
    for (const std::string& path : paths) {
        LuaScriptComponent& script = NewHost(path);
        ::testing::internal::CaptureStdout();
        // Set-up is driven from the owner object, which carries the state list NewHost gave it.
        engine->mScriptSystem->SetUpAIState(*script.GetOwner());
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("AI state \"Only\" cannot be loaded: cannot open " + path +
                           ": outside the game folder"),
                  std::string::npos)
            << out;
        // The outside file prints a marker when run, so the marker's absence shows the file never
        // executed.
        EXPECT_EQ(out.find("RAN OUTSIDE"), std::string::npos) << out;
    }
}

} // namespace
} // namespace Vessin
