/*
 * Tests the Lua script inspector: status and error text, loading once, editing the path as one
 * undo step, the introspection listing of the script's environment, edits made through it, and
 * removal of behaviours through the whole game-object inspector. IdOf rebuilds GUI ids by chaining
 * Dear ImGui hashes from the window name through each scope. Shown draws one frame with the GUI
 * log on and returns its text, while FindAny sweeps the mouse over the window until the hovered id
 * is one of the candidates. WithEnvironment runs Lua code on the script's environment table.
 * TearDown resets the DisplayGameObject singleton so its state does not carry into the next test.
 */
#include "inspectorfixture.h"

#include "editor/displaygameobject.h"
#include "objects/structureversion.h"
#include "scripting/luascriptcomponent.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// One id scope of the inspector window: a label, a pointer or a number.
struct Scope {
    // Implicit constructors let a brace list mix labels, pointers and numbers; only one field is
    // set, and IdOf tests label first, then pointer, else number.
    Scope(const char* label) : label(label) {}
    Scope(const void* pointer) : pointer(pointer) {}
    Scope(int number) : number(number) {}
    const char* label = nullptr;
    const void* pointer = nullptr;
    int number = 0;
};

// The GUI id of an item drawn under these scopes, hashed as Dear ImGui does.
ImGuiID IdOf(std::initializer_list<Scope> scopes)
{
    // The chain starts from the window name's hash; for example {&script, "Lua Script", "Path"}
    // hashes the window name, then the address bytes, then each label in turn.
    ImGuiID id = ImHashStr(kWindow, 0, 0);
    for (const Scope& scope : scopes) {
        if (scope.label)
            id = ImHashStr(scope.label, 0, id);
        else if (scope.pointer)
            id = ImHashData(&scope.pointer, sizeof(scope.pointer), id);
        else
            id = ImHashData(&scope.number, sizeof(scope.number), id);
    }
    return id;
}

// The whole game-object inspector as one panel, so the fixture's mouse helpers drive it.
class WholeInspector : public IComponent {
public:
    explicit WholeInspector(int32_t id) : mId(id) {}
    IComponent* Clone() const override { return nullptr; }
    COMPONENT_TYPES GetType() const override { return TRANSFORM; }
    bool DrawInspector() override
    {
        // Inspect selects the object before Display draws it; returning false leaves edited as the
        // inner panels report nothing through it.
        DisplayGameObject::Instance().Inspect(mId);
        DisplayGameObject::Instance().Display();
        return false;
    }

private:
    int32_t mId;
};

class ScriptInspectorTest : public ComponentInspectorTest {
protected:
    void TearDown() override
    {
        // Reset before the fixture's teardown so no selection or pending state of the singleton
        // outlives this test.
        DisplayGameObject::Instance().Reset();
        ComponentInspectorTest::TearDown();
    }

    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::path file(path);
        // Creates folders for paths such as "missing.lua.d/good.lua".
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before any script reads it.
        std::ofstream(file) << text;
    }

    LuaScriptComponent& AddScript(const std::string& name, const std::string& path)
    {
        auto* script = Owner().AddComponent<LuaScriptComponent>();
        script->Name = name;
        script->SetScriptPath(path);
        panel = script;
        return *script;
    }

    // Opens a tree node of the panel before its next draw.
    static void Open(ImGuiID node)
    {
        // A nonzero value under the node's id in the window's storage marks the tree node open, so
        // its contents are drawn on the next frame.
        ImGui::FindWindowByName(kWindow)->StateStorage.SetInt(node, 1);
    }

    // The text one frame of the panel shows, line by line as the GUI library logs it.
    std::string Shown()
    {
        // Output printed during the frame is captured and discarded at the end, keeping the test
        // output quiet.
        testing::internal::CaptureStdout();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        // The same 500 by 600 area that FindAny sweeps.
        ImGui::SetNextWindowSize(ImVec2(500, 600));
        ImGui::Begin(kWindow, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        ImGui::LogToBuffer();
        edited |= panel->DrawInspector();
        // Copied before LogFinish ends the logging.
        std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        testing::internal::GetCapturedStdout();
        return text;
    }

    // Where one of the items is, searching the panel row by row across its width.
    ImVec2 FindAny(const std::vector<ImGuiID>& ids)
    {
        Frame();
        // Sweeps rows 3 pixels apart and columns 30 pixels apart from x 40 to 400, returning the
        // first point that hovers a candidate, or the origin after failing the test.
        for (float y = 0.0f; y < 600.0f; y += 3.0f) {
            for (float x = 40.0f; x < 400.0f; x += 30.0f) {
                MouseTo(ImVec2(x, y));
                const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
                if (std::find(ids.begin(), ids.end(), hovered) != ids.end())
                    return ImVec2(x, y);
            }
        }
        ADD_FAILURE() << "the item is not drawn";
        return ImVec2(0.0f, 0.0f);
    }

    // The same item under each of the introspection's first ids.
    std::vector<ImGuiID> EntryIds(const LuaScriptComponent& script, const char* label)
    {
        std::vector<ImGuiID> ids;
        // The entry's number is not known to the test, so the label's id is built under each of
        // the numbers 1 to 8 and FindAny accepts any of them.
        for (int entry = 1; entry <= 8; ++entry)
            ids.push_back(IdOf({&script, "Lua Script", "Lua Introspection", entry, label}));
        return ids;
    }

    void Click(ImVec2 at)
    {
        // Press and release at one point, which Dear ImGui takes as a click.
        Button(0, true, at);
        Button(0, false, at);
    }

    static lua_State* State(const LuaScriptComponent& script)
    {
        return script.GetEnvironment().State();
    }

    // Runs code with the script's environment as the table `env`.
    static void WithEnvironment(const LuaScriptComponent& script, const std::string& code)
    {
        lua_State* L = State(script);
        // The chunk gets the environment as its only vararg, bound to the local env; a load
        // failure stops the test, and a run failure reports the Lua error message left on the
        // stack.
        ASSERT_EQ(luaL_loadstring(L, ("local env = ...\n" + code).c_str()), 0);
        script.GetEnvironment().Push(L);
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0) << lua_tostring(L, -1);
    }
};

TEST_F(ScriptInspectorTest, TheStatusAndErrorsFollowTheLoadTheFirstDrawMade)
{
    Write("good.lua", "value = 1\n");
    Write("broken.lua", "error('top failed')\n");
    struct Case {
        std::string path;
        std::string status;
        bool scriptError;
        std::string errorTitle; // the first entry under "Error Messages"
        std::string errorMessage;
    };
    const std::vector<Case> cases = {
        {"", "\tNot Loaded!", false, "No Error Messages", ""},
        {"good.lua", "\tLoad Success!", false, "No Error Messages", ""},
        {"missing.lua", "\tLoad Failed!", true, "First Pass Loading Failed",
         "cannot open missing.lua"},
        {"broken.lua", "\tLoad Failed!", true, "runtime", "broken.lua:1: top failed"},
    };
    for (const Case& c : cases) {
        // A fresh component per case, so each case starts with its own first load.
        LuaScriptComponent& script = AddScript("case", c.path);
        // The first draw makes the load; the second draws the opened error tree from its result.
        Shown();
        Open(IdOf({&script, "Lua Script", "Error Messages"}));
        const std::string shown = Shown();
        // The log joins the items of one line with a space.
        EXPECT_NE(shown.find("Script Status :  " + c.status), std::string::npos) << shown;
        EXPECT_EQ(shown.find("SCRIPT ERROR !!") != std::string::npos, c.scriptError) << shown;
        EXPECT_NE(shown.find("Script: \"" + c.path + "\""), std::string::npos) << shown;
        const std::size_t title = shown.find(c.errorTitle);
        EXPECT_NE(title, std::string::npos) << shown;
        // Searching from after the title checks that the message follows that title.
        EXPECT_NE(shown.find(c.errorMessage, title + c.errorTitle.size()), std::string::npos)
            << shown;
        EXPECT_FALSE(edited);
    }
}

TEST_F(ScriptInspectorTest, AFailedLoadIsNotRetriedUntilThePathIsEditedAsOneUndoStep)
{
    LuaScriptComponent& script = AddScript("mover", "");
    // Three frames with an empty path: the inspector marks its try done but never attempts a load.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_FALSE(script.loadAttempted) << "an empty path is never loaded";
    EXPECT_TRUE(script.inspectorLoadTried);

    script.SetScriptPath("missing.lua");
    // Clearing the flag lets the inspector try the missing path; after three frames a single error
    // shows it tried once.
    script.inspectorLoadTried = false;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(script.ScriptErrors.size(), 1u) << "the inspector loads once";

    // Typing into the path field at its end, then clicking elsewhere, commits the edit.
    Write("missing.lua.d/good.lua", "count = (count or 0) + 1\n");
    const ImVec2 field = Find(IdOf({&script, "Lua Script", "Path"}));
    // Clicking at x 300 on the field's row lands past its text, so typed characters go at the end.
    Click(ImVec2(300.0f, field.y));
    for (char c : std::string(".d/good.lua")) {
        // One character per frame, as typing would deliver them.
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
        Frame();
    }
    EXPECT_FALSE(script.IsLoaded()) << "nothing loads while the path is being typed";
    // A click near the window's bottom, off the field, deactivates it and commits the path.
    Click(ImVec2(250.0f, 590.0f));
    EXPECT_TRUE(edited);
    EXPECT_EQ(script.GetScriptPath(), "missing.lua.d/good.lua");
    EXPECT_TRUE(script.IsLoaded()) << "the edited path is loaded on the next draw";
    EXPECT_EQ(script.ScriptErrors.size(), 1u);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    lua_State* L = State(script);
    // The script adds one to count each time it runs, so 1 after more frames means a single load.
    script.GetEnvironment().Get("count").Push(L);
    EXPECT_EQ(lua_tonumber(L, -1), 1.0) << "a loaded script is not loaded again";
    lua_pop(L, 1);

    ASSERT_EQ(Commands().UndoCount(), 1u);
    // Undo restores the path in one step.
    Commands().Undo();
    EXPECT_EQ(script.GetScriptPath(), "missing.lua");
}

TEST_F(ScriptInspectorTest, TheIntrospectionShowsPlainValuesThenFunctionsThenTables)
{
    Write("view.lua", "speed = 2.5\nlabel = 'fast'\nflag = false\nspot = Vector3.new(1, 2, 3)\n"
                      "function Update() end\nitems = { 1, 2 }\n");
    LuaScriptComponent& script = AddScript("viewer", "view.lua");
    Shown();
    // Added after the first draw loaded the script: an integer key 3, the integral float 2^40, the
    // non-integral 1.5, a table as key, and a coroutine.
    WithEnvironment(script,
                    "env[3] = true\nenv[2^40] = 'far'\nenv[1.5] = 'half'\n"
                    "env[env] = 'table key'\nenv.worker = coroutine.create(function() end)");
    Open(IdOf({&script, "Lua Script", "Lua Introspection"}));
    const std::string shown = Shown();
    // Cut at the introspection header so text drawn earlier in the panel cannot match.
    const std::string view = shown.substr(shown.find("Lua Introspection"));
    // The log joins the items of one line with a space and brackets fields and buttons.

    const std::vector<std::string> plain = {"speed :  { 2.500 }",          "label :  fast",
                                            "flag :  [ false ]",           "(Vector3) :  spot",
                                            " (x:1.00 , y:2.00 , z:3.00)", "[3] :  [ true ]",
                                            "[1099511627776] :  far",      "(Thread) :  worker",
                                            "(GameObject) :  gameObject",  "Reference : crate",
                                            "(Lua Script) :  this"};
    // Largest position of any plain line, so every plain value must appear before the function,
    // which must come before the table.
    std::size_t lastPlain = 0;
    for (const std::string& line : plain) {
        const std::size_t at = view.find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << view;
        lastPlain = std::max(lastPlain, at);
    }
    const std::size_t function = view.find("(Function) :  Update");
    const std::size_t table = view.find("(Table) :  items");
    ASSERT_NE(function, std::string::npos) << view;
    ASSERT_NE(table, std::string::npos) << view;
    EXPECT_LT(lastPlain, function);
    EXPECT_LT(function, table);
    // 2^40 is listed as 1099511627776, while the key 1.5 is absent.
    EXPECT_EQ(view.find("half"), std::string::npos) << "a key that is not integral is skipped";
    EXPECT_EQ(view.find("table key"), std::string::npos) << "so is a table key";
    EXPECT_EQ(view.find("print"), std::string::npos)
        << "what the environment inherits is not listed";
}

TEST_F(ScriptInspectorTest, EditsInTheIntrospectionAreWrittenIntoTheEnvironment)
{
    Write("live.lua", "flag = true\nspeed = 0.1\n");
    LuaScriptComponent& script = AddScript("live", "live.lua");
    Frame();
    Open(IdOf({&script, "Lua Script", "Lua Introspection"}));
    lua_State* L = State(script);
    // Reads a key from the environment as a number, turning a boolean into 0 or 1.
    const auto value = [&](const char* key) {
        script.GetEnvironment().Get(key).Push(L);
        const double number =
            lua_type(L, -1) == LUA_TBOOLEAN ? lua_toboolean(L, -1) : lua_tonumber(L, -1);
        lua_pop(L, 1);
        return number;
    };

    // The checkbox label joins the value and the key, and the click flips true to false.
    Click(FindAny(EntryIds(script, "true##flag")));
    EXPECT_EQ(value("flag"), 0.0) << "the click wrote false";

    const ImVec2 drag = FindAny(EntryIds(script, "##speed"));
    // Press, move right in four 10-pixel steps to 50, then release at the 50-pixel point.
    Button(0, true, drag);
    for (float dx = 10.0f; dx <= 50.0f; dx += 10.0f)
        MouseTo(ImVec2(drag.x + dx, drag.y));
    Button(0, false, ImVec2(drag.x + 50.0f, drag.y));
    // 0.1 plus 50 is computed in single precision, so the double is compared with 50.1f widened,
    // not with 50.1.
    EXPECT_EQ(value("speed"), static_cast<double>(50.1f)) << "dragged as a single-precision float";
    EXPECT_FALSE(edited) << "the environment is not the component";
    EXPECT_EQ(Commands().UndoCount(), 0u);
}

TEST_F(ScriptInspectorTest, RemovingTakesEverySameNamedBehaviourOffAfterTheLoop)
{
    Owner().RemoveComponent<TransformComponent>();
    LuaScriptComponent& first = AddScript("mover", "");
    LuaScriptComponent& second = AddScript("mover", "");
    LuaScriptComponent& other = AddScript("other", "");

    // Drawn on its own, the panel only marks the removal.
    panel = &first;
    // Choosing the header menu's remove item on the panel alone leaves all three behaviours and
    // the first alive.
    ChooseFromHeaderMenu(IdOf({&first, "Lua Script"}));
    EXPECT_EQ(Owner().mBehaviors.size(), 3u);
    EXPECT_EQ(first.mState, kStateAlive);

    // The inspector applies it after its loop over the behaviours.
    WholeInspector inspector(objectId);
    panel = &inspector;
    // The version is expected to rise once the structure changes.
    const uint64_t version = StructureVersion::Current();
    Frame();
    // Both "mover" behaviours go, only "other" is left, and the SCRIPT bit stays set while it
    // remains.
    EXPECT_EQ(Owner().mBehaviors, std::vector<IBehavior*>{&other});
    EXPECT_GT(StructureVersion::Current(), version) << "the sweeps must gather their hooks again";
    EXPECT_EQ(first.mState, kStateDestroyed);
    EXPECT_EQ(second.mState, kStateDestroyed);
    EXPECT_TRUE(Owner().mComponentMask[SCRIPT]);
    EXPECT_EQ(Commands().UndoCount(), 0u) << "the removal cannot be undone";

    // Inside the whole inspector the header's id sits under the "DisplayGameObject" scope and the
    // behaviour's pointer twice.
    ChooseFromHeaderMenu(IdOf({"DisplayGameObject", &other, &other, "Lua Script"}));
    EXPECT_TRUE(Owner().mBehaviors.empty());
    // Removing the last behaviour clears the SCRIPT bit.
    EXPECT_FALSE(Owner().mComponentMask[SCRIPT]) << "no behaviour is left";
}

} // namespace
} // namespace Vessin
