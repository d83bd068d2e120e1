#include "engine/enginefixture.h"
#include "objects/scenetestfolder.h"
#include "tests/support/headlessgui.h"

#include "objects/factory.h"
#include "objects/scene.h"
#include "scripting/lua/luastate.h"
#include "scripting/luascriptcomponent.h"
#include "scripting/scriptsystem.h"

#include <imgui_internal.h>

#include <string>
#include <utility>
#include <vector>

namespace Vessin {
namespace {

// Every hook logs "<name> <hook>" into the global list "calls".
constexpr const char* kLogging =
    "function Update(dt) calls[#calls + 1] = name .. ' Update' end\n"
    "function LateUpdate(dt) calls[#calls + 1] = name .. ' Late' end\n";

class ScriptSweepTest : public EngineFixture {
protected:
    Scene& Live() { return engine->mFactory->GetLiveScene(); }

    // An object of the scene with one loaded script of that text.
    LuaScriptComponent& Scripted(Scene& scene, const std::string& name, const std::string& text)
    {
        folder.Write(name + ".lua", "name = '" + name + "'\n" + text);
        GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
        object.mName = name;
        LuaScriptComponent& script = *object.AddComponent<LuaScriptComponent>();
        script.SetScriptPath(name + ".lua");
        script.LoadScript();
        return script;
    }

    std::string Step()
    {
        ::testing::internal::CaptureStdout();
        engine->mScriptSystem->UpdateScripts(Engine::kFixedStep);
        return ::testing::internal::GetCapturedStdout();
    }

    static void Run(const std::string& code)
    {
        ASSERT_TRUE(Lua::LuaState::Global().RunString(code).Valid()) << code;
    }

    // The global list "calls", emptied.
    static std::vector<std::string> TakeCalls()
    {
        lua_State* L = Lua::LuaState::Global().Handle();
        std::vector<std::string> calls;
        lua_getglobal(L, "calls");
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            calls.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        Run("calls = {}");
        return calls;
    }

    SceneTestFolder folder;
};

using Calls = std::vector<std::string>;

// The failing hook's report carries the text the host's own protected call gives, tracebacks of
// every depth included (from 23 frames on, the middle is left out); the later hooks still run.
TEST_F(ScriptSweepTest, AFailingHookIsReportedAsIfTheHostHadCalledIt)
{
    std::vector<std::pair<std::string, std::string>> cases = {
        {"nested", "local function inner() error('plain') end\n"
                   "function Update(dt) inner() end\n"},
        {"nonstring", "function Update(dt) error({}) end\n"},
        {"arithmetic", "function Update(dt) return dt + nil end\n"},
    };
    for (int depth : {18, 19, 20, 21, 40})
        cases.emplace_back("deep" + std::to_string(depth),
                           "local function deep(n) if n == 0 then error('deep') end deep(n - 1) "
                           "end\nfunction Update(dt) deep(" +
                               std::to_string(depth) + ") end\n");
    constexpr const char* kCounting = "function Update(dt) updates.n = updates.n + 1 end\n";
    Run("updates = {n = 0}");
    Scripted(Live(), "first", kCounting);
    int counting = 1;
    for (const auto& [name, update] : cases) {
        // One failure per step: the scripts that failed before stay silent.
        LuaScriptComponent& failing = Scripted(Live(), name, update);
        Scripted(Live(), name + "_next", kCounting);
        ++counting;
        Run("updates = {n = 0}");
        const std::string printed = Step();
        Run("assert(updates.n == " + std::to_string(counting) + ")");

        LuaScriptComponent& twin =
            Scripted(engine->mFactory->GetPrefabScene(), name + "_twin", update);
        const Lua::CallResult direct = twin.hooks.Update.Call(Engine::kFixedStep);
        ASSERT_FALSE(direct.Valid());
        // The twin's file has another name; everything else must match.
        std::string expected = direct.message;
        for (std::size_t at; (at = expected.find(name + "_twin.lua")) != std::string::npos;)
            expected.replace(at, name.size() + 9, name + ".lua");
        ASSERT_EQ(failing.ScriptErrors.size(), 1u) << name;
        EXPECT_EQ(failing.ScriptErrors[0].first, "runtime");
        EXPECT_EQ(failing.ScriptErrors[0].second, expected) << name;
        EXPECT_TRUE(failing.HasRuntimeError());
        EXPECT_EQ(printed, "SCRIPT: runtime error\n\t" + expected + "\n") << name;
    }
}

// What a hook changes is seen by the rest of the same sweep, and what changes between steps by
// the next one.
TEST_F(ScriptSweepTest, ChangesMadeByHooksAndBetweenStepsAreSeen)
{
    Run("calls = {}");
    Scripted(Live(), "a",
             std::string(kLogging) + "function Update(dt)\n"
                                     "  calls[#calls + 1] = 'a Update'\n"
                                     "  if victim then Factory:RemoveGameObject(victim) end\n"
                                     "end\n");
    LuaScriptComponent& b = Scripted(Live(), "b", kLogging);
    LuaScriptComponent& c = Scripted(Live(), "c", kLogging);
    Scripted(Live(), "d", kLogging);

    Step();
    EXPECT_EQ(TakeCalls(), (Calls{"a Update", "b Update", "c Update", "d Update", "a Late",
                                  "b Late", "c Late", "d Late"}));

    // Removed by a's Update: skipped from then on in both sweeps.
    Run("victim = " + std::to_string(c.mOwnerID));
    Step();
    EXPECT_EQ(TakeCalls(),
              (Calls{"a Update", "b Update", "d Update", "a Late", "b Late", "d Late"}));
    Run("victim = nil");

    // Reloaded with another text, then an object destroyed, between steps.
    folder.Write("b.lua", "function Update(dt) calls[#calls + 1] = 'b2 Update' end\n");
    b.LoadScript();
    Step();
    EXPECT_EQ(TakeCalls(), (Calls{"a Update", "b2 Update", "d Update", "a Late", "d Late"}));
    Live().GetObjectHolder().Get(3)->Destroy();
    Step();
    EXPECT_EQ(TakeCalls(), (Calls{"a Update", "b2 Update", "a Late"}));
}

// A hook that leaves a GUI window open has it closed before the next hook, which may not close it.
TEST_F(ScriptSweepTest, WhatAHookLeavesOpenInTheGuiIsClosedBeforeTheNextHook)
{
    HeadlessGui gui;
    Run("calls = {}");
    Scripted(Live(), "opener", "function Update(dt) ImGui_TEST_BEGIN('left open') end\n");
    Scripted(Live(), "closer",
             "function Update(dt)\n"
             "  calls[#calls + 1] = tostring(pcall(ImGui_TEST_END))\n"
             "  ImGui_TEST_BEGIN('own') ImGui_TEST_END()\n"
             "end\n");
    for (int frame = 0; frame < 2; ++frame) {
        gui.NewFrame();
        const int windows = GImGui->CurrentWindowStack.Size;
        Step();
        EXPECT_EQ(GImGui->CurrentWindowStack.Size, windows);
        gui.EndFrame();
    }
    EXPECT_EQ(TakeCalls(), (Calls{"false", "false"}));
}

} // namespace
} // namespace Vessin
