/*
 * Tests the script-facing GUI bindings against a headless GUI context. The fixture registers the
 * flag, menu, widget, layout and scope tables plus test-only window functions, and each test opens
 * and closes frames itself around its Lua chunks. `Frame` and `ExpectRefusedInAFrame` wrap the
 * chunk in `NewFrame`/`Render`, so the library's own end-of-frame checks run after every script.
 * `ExpectRefusedInAFrame` also brackets the chunk with `BeginScriptGuiCall`/`EndScriptGuiCall` and
 * compares the window and id stack depths before and after. The tests cover calls the library
 * would assert on, inputs it accepts and passes on, limits on window names and window counts, and
 * calls made outside any frame.
 */
#include "tests/scripting/luatestsupport.h"
#include "tests/support/headlessgui.h"

#include "scripting/bindings/imguibindings.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace Vessin {
namespace {

// The script GUI functions on a headless GUI context; frames are opened and closed by the test.
class ImGuiBindingsTest : public Lua::Testing::LuaTest {
protected:
    ImGuiBindingsTest()
    {
        // The vector types are registered with constructors only, because the bindings take them
        // only as arguments (sizes, UVs, colours).
        lua.NewUsertype<glm::vec2>("Vector2", Lua::Constructors<glm::vec2(float, float)>());
        lua.NewUsertype<glm::vec4>("Vector4",
                                   Lua::Constructors<glm::vec4(float, float, float, float)>());
        RegisterLuaImGuiTestFunctions(lua);
        RegisterLuaImGuiFlags(lua);
        RegisterLuaImGuiMainMenu(lua);
        RegisterLuaImGuiWidgets(lua);
        RegisterLuaImGuiLayout(lua);
        RegisterLuaImGuiScope(lua);
    }

    // If an assert stops a test between `NewFrame` and `Render`, this ends the open frame before
    // `mGui` is destroyed.
    ~ImGuiBindingsTest() override
    {
        if (GImGui->WithinFrameScope)
            ImGui::EndFrame();
    }

    // Rendering ends the frame with the GUI library's own balance checks.
    void Frame(const std::string& code)
    {
        ImGui::NewFrame();
        Ok(code);
        ImGui::Render();
    }

    // Runs code as one script call in a frame of its own: it fails with the error at its own
    // position, and the call leaves the GUI's stacks as they were.
    void ExpectRefusedInAFrame(const char* code, const char* error)
    {
        // Depths are taken after `NewFrame`, which makes the library's default window current, and
        // before the script call opens anything.
        ImGui::NewFrame();
        const auto depths = StackDepths();
        const std::size_t outerFloor = BeginScriptGuiCall();
        const std::string message = Run(code);
        // `EndScriptGuiCall` must run before the depth check, because it closes what the refused
        // chunk opened before failing.
        EndScriptGuiCall(outerFloor);
        EXPECT_NE(message.find(error), std::string::npos) << code << ": " << message;
        // The message must carry the chunk's own line-1 position. This shows the error is raised
        // at the script's call site, not inside C++.
        EXPECT_EQ(message.rfind("[string \"chunk\"]:1: ", 0), 0u) << message;
        EXPECT_EQ(StackDepths(), depths) << code;
        ImGui::Render();
    }

    // How deep the GUI's window and id stacks are right now.
    static std::pair<int, int> StackDepths()
    {
        // This reads `CurrentWindow`, so it is only valid between `NewFrame` and `Render`, when a
        // current window exists.
        return {GImGui->CurrentWindowStack.Size, GImGui->CurrentWindow->IDStack.Size};
    }

    HeadlessGui mGui{ImVec2(800.0f, 600.0f)};
};

TEST_F(ImGuiBindingsTest, TextIsDrawnVerbatim)
{
    // Each text holds `%` sequences. If the text were used as a format string, its drawn width
    // would differ from the raw text's width.
    for (const char* text : {"100%", "%s %d %n", "50% of %%"}) {
        ImGui::NewFrame();
        // The text is pushed through the C API as a global, so it reaches the binding without Lua
        // quoting or escapes.
        lua_pushstring(L(), text);
        lua_setglobal(L(), "shown");
        Ok("ImGuiWidgets.ImGui_TEXT(shown)");
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, ImGui::CalcTextSize(text).x) << text;
        Ok("ImGuiWidgets.ImGui_TEXTCOLOURED(Vector4.new(1, 0, 0, 1), shown)");
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, ImGui::CalcTextSize(text).x) << text;
        ImGui::Render();
    }
}

TEST_F(ImGuiBindingsTest, NextTreeNodeOpenFollowsItsCondition)
{
    // `Node` sets the next open state, draws the same `node` label, and pops only when the node
    // opened. The cases below therefore share one node's stored state across frames.
    Ok("function Node(open, condition)"
       "  ImGuiWidgets.ImGui_SETNEXT_TREENODE_OPEN(open, condition)"
       "  result = ImGuiWidgets.ImGui_TREE_NODE('node')"
       "  if result then ImGuiWidgets.ImGui_TREE_POP() end "
       "end");
    // The cases run in order, and each one sees the state the case before it left behind.
    struct Case {
        const char* call;
        bool open;
    };
    // FirstUseEver acts once; Always (or 0) acts on every frame.
    const Case cases[] = {
        {"Node(true, IMGUI_COND.ImGuiCond_FirstUseEver)", true},
        {"Node(false, IMGUI_COND.ImGuiCond_FirstUseEver)", true},
        {"Node(false, 0)", false},
        {"Node(1, IMGUI_COND.ImGuiCond_Always)", true},
        {"Node(nil, IMGUI_COND.ImGuiCond_FirstUseEver)", true},
        {"Node(nil, 0.4)", false},
    };
    // Trace: case 1 opens the node; case 2's `FirstUseEver` is ignored because the node exists, so
    // it stays open; 0 closes it; 1 with `Always` reopens it; nil with `FirstUseEver` changes
    // nothing; 0.4 still acts and closes it, with nil taken as false.
    for (const Case& c : cases) {
        Frame(c.call);
        EXPECT_EQ(Bool("result"), c.open) << c.call;
    }
}

TEST_F(ImGuiBindingsTest, FlagTablesHoldTheirValuesAndRefuseWrites)
{
    struct Case {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        {"IMGUI_HOVEREDFLAGS.ImGuiHoveredFlags_None", 0},
        {"IMGUI_HOVEREDFLAGS.ImGuiHoveredFlags_AllowWhenBlockedByActiveItem", 32},
        {"IMGUI_HOVEREDFLAGS.ImGuiHoveredFlags_AllowWhenOverlapped", 64},
        {"IMGUI_HOVEREDFLAGS.ImGuiHoveredFlags_AllowWhenDisabled", 128},
        {"IMGUI_HOVEREDFLAGS.ImGuiHoveredFlags_RectOnly", 104},
        {"IMGUI_HOVEREDFLAGS.ImGuiHoveredFlags_RootAndChildWindows", 3},
        {"IMGUI_DRAGDROPFLAGS.ImGuiDragDropFlags_SourceAutoExpirePayload", 32},
        {"IMGUI_DRAGDROPFLAGS.ImGuiDragDropFlags_AcceptBeforeDelivery", 1024},
        {"IMGUI_DRAGDROPFLAGS.ImGuiDragDropFlags_AcceptPeekOnly", 3072},
        {"IMGUI_COND.ImGuiCond_Always", 1},
        {"IMGUI_COND.ImGuiCond_Once", 2},
        {"IMGUI_COND.ImGuiCond_FirstUseEver", 4},
        {"IMGUI_COND.ImGuiCond_Appearing", 8},
    };
    // Each flag name is compared against the number the binding holds for it.
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.expression), c.value) << c.expression;

    // Both changing an existing entry and adding a new key are refused, in every flag table.
    for (const char* write : {"IMGUI_COND.ImGuiCond_Once = 3", "IMGUI_COND.Other = 1",
                              "IMGUI_HOVEREDFLAGS.ImGuiHoveredFlags_None = 1",
                              "IMGUI_DRAGDROPFLAGS.ImGuiDragDropFlags_None = 1"}) {
        EXPECT_NE(Run(write).find("sol: cannot modify the elements of an enumeration table"),
                  std::string::npos)
            << write;
    }
    // After the refused write, the original value is still 2.
    EXPECT_EQ(Number("IMGUI_COND.ImGuiCond_Once"), 2);
    // The widget table is not read-only, so a script may replace a binding. The change lasts only
    // in this test's Lua state.
    Ok("ImGuiWidgets.ImGui_BUTTON = function() return 'mine' end");
    EXPECT_EQ(String("ImGuiWidgets.ImGui_BUTTON()"), "mine");
}

TEST_F(ImGuiBindingsTest, EndsWithoutTheirOpenAreLuaErrors)
{
    struct Case {
        const char* code;
        const char* error;
    };
    // The first five cases close something with nothing open. The last two close the wrong kind of
    // item, and the message names the innermost open kind.
    const Case cases[] = {
        {"ImGuiWidgets.ImGui_TREE_POP()", "ImGui_TREE_POP: no tree node is open"},
        {"ImGuiScope.ImGui_POPID()", "ImGui_POPID: no pushed id is open"},
        {"ImGui_TEST_END()", "ImGui_TEST_END: no window is open"},
        {"ImGuiMainMenu.ImGui_END_MENU()", "ImGui_END_MENU: no menu is open"},
        {"ImGuiMainMenu.ImGui_END_MAINMENU_BAR()",
         "ImGui_END_MAINMENU_BAR: no main menu bar is open"},
        {"ImGuiScope.ImGui_PUSHID('a') ImGui_TEST_END()",
         "ImGui_TEST_END: the innermost open item is a pushed id, not a window"},
        {"ImGui_TEST_BEGIN('w') ImGuiScope.ImGui_POPID()",
         "ImGui_POPID: the innermost open item is a window, not a pushed id"},
    };
    for (const Case& c : cases)
        ExpectRefusedInAFrame(c.code, c.error);
}

// Each sequence would trip one of the GUI library's assertions and abort the program; the script
// gets a Lua error instead, and the frame still ends with the library's own balance checks.
TEST_F(ImGuiBindingsTest, CallsTheLibraryWouldAssertOnAreLuaErrors)
{
    struct Case {
        const char* code;
        std::string error;
    };
    // These are shared endings for the two kinds of refusal checked below.
    const char* const kOwnWindow = "names one of the GUI's own windows";
    const std::string kOwnId = "the GUI would give this item its window's own id";
    // Each case runs in a fresh frame of its own, and its stacks must balance afterwards even
    // though the script opened items before the refused call.
    const Case cases[] = {
        {"ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR()",
         "ImGui_BEGIN_MAINMENU_BAR: a main menu bar is already open"},
        {"ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() ImGui_TEST_BEGIN('w')"
         " ImGuiScope.ImGui_PUSHID('id') ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR()",
         "ImGui_BEGIN_MAINMENU_BAR: a main menu bar is already open"},
        {"ImGui_TEST_BEGIN('##MainMenuBar')", kOwnWindow},
        // Another text of the same id as the main menu bar's.
        {"ImGui_TEST_BEGIN('probe1be0c')", kOwnWindow},
        {"ImGui_TEST_BEGIN('##Menu_00')", kOwnWindow},
        {"ImGui_TEST_BEGIN('##Popup_0badcafe')", kOwnWindow},
        {"ImGui_TEST_BEGIN('##Tooltip_00')", kOwnWindow},
        {"ImGui_TEST_BEGIN('##Combo_03')", kOwnWindow},
        {"ImGui_TEST_BEGIN('Panel/Child_' .. childId)", kOwnWindow},
        // An empty label at the top of a window takes the window's id.
        {"ImGuiWidgets.ImGui_BUTTON('')",
         "ImGui_BUTTON: the GUI would give this item its window's own id; give it another label "
         "(a hidden one is \"##name\") or push an id first"},
        {"ImGui_TEST_BEGIN('w') ImGui_TEST_SMALLBUTTON('')", "ImGui_TEST_SMALLBUTTON: " + kOwnId},
        {"ImGuiWidgets.ImGui_TREE_NODE('')", "ImGui_TREE_NODE: " + kOwnId},
        {"ImGuiWidgets.ImGui_COLLAPSING_HDR('')", "ImGui_COLLAPSING_HDR: " + kOwnId},
        {"ImGuiMainMenu.ImGui_BEGIN_MENU('')", "ImGui_BEGIN_MENU: " + kOwnId},
        {"ImGuiMainMenu.ImGui_MENUITEM('', '')", "ImGui_MENUITEM: " + kOwnId},
        // Whatever the id is made of, the hash can land on the window's: these were searched for
        // the window "Scripted". The image button's id is "#image" under its texture number.
        {"ImGui_TEST_BEGIN('Scripted') ImGuiWidgets.ImGui_IMAGE_BUTTON(2645489973,"
         " Vector2.new(8, 8), Vector2.new(0, 0), Vector2.new(1, 1), 1,"
         " Vector4.new(0, 0, 0, 1), Vector4.new(1, 1, 1, 1))",
         "ImGui_IMAGE_BUTTON: " + kOwnId},
        {"ImGui_TEST_BEGIN('Scripted') ImGuiScope.ImGui_PUSHID('row\\244q\\169\\188')"
         " ImGuiWidgets.ImGui_BUTTON('')",
         "ImGui_BUTTON: " + kOwnId},
        {"ImGui_TEST_BEGIN('Scripted') ImGuiScope.ImGui_PUSHID('panel\\226e\\215%')"
         " ImGuiWidgets.ImGui_TREE_NODE('Close')",
         "ImGui_TREE_NODE: " + kOwnId},
        // Id 0 stands for no item; clicking one would abort.
        {"ImGui_TEST_BEGIN('Scripted') ImGuiWidgets.ImGui_BUTTON('Zero\\17}\\247<')",
         "ImGui_BUTTON: the GUI would give this item the id 0"},
    };
    // A child window the GUI library already made.
    ImGui::NewFrame();
    // Here the library itself makes a child window under `Panel`. Its `ChildId` goes into the
    // global `childId`, so the `Panel/Child_` case names exactly that existing child.
    ImGui::Begin("Panel");
    ImGui::BeginChild("Child");
    lua_pushfstring(L(), "%08X", ImGui::GetCurrentWindow()->ChildId);
    lua_setglobal(L(), "childId");
    ImGui::EndChild();
    ImGui::End();
    ImGui::Render();
    for (const Case& c : cases)
        ExpectRefusedInAFrame(c.code, c.error.c_str());
    // The library's own windows and the script's keep apart in later frames too.
    Frame("if ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() then"
          "  ImGuiMainMenu.ImGui_END_MAINMENU_BAR()"
          " end"
          " ImGui_TEST_BEGIN('Inspector/Details') ImGui_TEST_END()");
}

// Names and values the GUI library takes are passed on: windows named like the library's own but
// not one of them, empty labels under an id of their own, and any tree-node condition.
TEST_F(ImGuiBindingsTest, WhatTheLibraryTakesIsPassedOn)
{
    // These names only resemble the library's own window names and are accepted. The empty button
    // labels sit under a pushed id or a tree node, so their ids differ from the window's.
    // `##hidden` has a label that is not shown.
    Frame("for _, name in ipairs({ 'Stats/Day 20240101', 'Inspector/Details_0123ABCD',"
          "    '##Menu_bar', '##Popup_0BADCAFE', '##Tooltip_', 'Hud###hud' }) do"
          "  ImGui_TEST_BEGIN(name) ImGui_TEST_END()"
          " end"
          " ImGui_TEST_BEGIN('Empty labels')"
          " ImGuiScope.ImGui_PUSHID('row') ImGuiWidgets.ImGui_BUTTON('') ImGuiScope.ImGui_POPID()"
          " if ImGuiWidgets.ImGui_TREE_NODE('node') then"
          "   ImGuiWidgets.ImGui_BUTTON('') ImGuiWidgets.ImGui_TREE_POP()"
          " end"
          " ImGuiWidgets.ImGui_BUTTON('##hidden')"
          " ImGui_TEST_END()");
    // Looking the window up by name shows it was really created, not silently skipped.
    EXPECT_NE(ImGui::FindWindowByName("Stats/Day 20240101"), nullptr);
    // Each condition value gets its own node label, so the nodes do not share state.
    Ok("function Node(condition)"
       "  ImGuiWidgets.ImGui_SETNEXT_TREENODE_OPEN(true, condition)"
       "  if ImGuiWidgets.ImGui_TREE_NODE('node ' .. condition) then ImGuiWidgets.ImGui_TREE_POP() end "
       "end");
    // The values include combined bits, negative numbers and numbers beyond the flag range. They
    // are passed on without error, and the second frame repeats them after the nodes exist.
    for (int frame = 0; frame < 2; ++frame)
        Frame("for _, condition in ipairs({ 3, 5, 6, 12, 16, 255, -1, 65536 }) do Node(condition) end");
}

// Texts and labels are taken at any length (the library keeps none of them); a window's name,
// which it keeps for as long as it runs, has a bound that a title bar never reaches.
TEST_F(ImGuiBindingsTest, LongTextsAndLabelsAreTakenAndWindowNamesAreBounded)
{
    // The string is 20,000 bytes long and ends in a different letter, so any truncation would
    // change the width measured below.
    Ok("long = string.rep('l', 19999) .. 'L'");
    ImGui::NewFrame();
    Ok("ImGui_TEST_BEGIN('Long') ImGui_TEXT(long)");
    // The drawn width matches the full string, so the text was taken whole.
    EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, ImGui::CalcTextSize(String("long").c_str()).x);
    Ok("ImGuiWidgets.ImGui_TEXTCOLOURED(Vector4.new(1, 0, 0, 1), long)"
       " ImGuiWidgets.ImGui_BUTTON(long)"
       " if ImGuiWidgets.ImGui_TREE_NODE(long) then ImGuiWidgets.ImGui_TREE_POP() end"
       " ImGuiScope.ImGui_PUSHID(long) ImGuiScope.ImGui_POPID()"
       " ImGui_TEST_END()"
       " ImGui_TEST_BEGIN(string.rep('w', 1024)) ImGui_TEST_END()");
    ImGui::Render();
    ExpectRefusedInAFrame("ImGui_TEST_BEGIN(string.rep('w', 1025))",
                          "ImGui_TEST_BEGIN: a window name of at most 1024 bytes expected, got "
                          "one of 1025 bytes");
}

// A script that names a new window in every frame is stopped with an error a little before the
// GUI library runs out of windows (it fails making window 32,769), leaving room for its own; windows
// that exist go on, and the library's own windows are still made.
TEST_F(ImGuiBindingsTest, NewWindowNamesEndBeforeTheLibraryRunsOut)
{
    // Every window opens under a new name within one frame. `pcall` catches the refusal, keeps its
    // message in `refused`, and stops the loop.
    Frame("for i = 1, 40000 do"
          "  local ok, message = pcall(ImGui_TEST_BEGIN, 'Score ' .. i)"
          "  if not ok then refused = message break end"
          "  ImGui_TEST_END()"
          " end");
    // After the refusal, the library knows 32512 windows.
    EXPECT_EQ(GImGui->WindowsFocusOrder.Size, 32512);
    // Even at the limit, the library can still make its own menu-bar and menu windows.
    Frame("if ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() then"
          "  if ImGuiMainMenu.ImGui_BEGIN_MENU('File') then ImGuiMainMenu.ImGui_END_MENU() end"
          "  ImGuiMainMenu.ImGui_END_MAINMENU_BAR()"
          " end");
    EXPECT_NE(String("refused").find("\" would be window 32513 of the GUI, which keeps every "
                                     "window it made; give windows fixed names"),
              std::string::npos)
        << String("refused");
    // A window that already exists can still be opened after the limit.
    Frame("ImGui_TEST_BEGIN('Score 1') ImGui_TEST_END()");
}

TEST_F(ImGuiBindingsTest, AFailedCallLeavesTheFrameBalanced)
{
    // `Hook` leaves a window, a menu bar, an id and an opened tree node on the stacks, then raises
    // an error.
    Ok("function Hook()"
       "  ImGui_TEST_BEGIN('window')"
       "  ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR()"
       "  ImGuiScope.ImGui_PUSHID('id')"
       "  ImGuiWidgets.ImGui_SETNEXT_TREENODE_OPEN(true, 0)"
       "  ImGuiWidgets.ImGui_TREE_NODE('node')"
       "  error('failed halfway')"
       "end");
    // The call is made through a protected function, so the error comes back in the result instead
    // of being thrown.
    const Lua::ProtectedFunction hook(lua.Get("Hook"));
    // The second frame repeats the call, to show that the first failure left nothing behind to
    // break it.
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        const auto depths = StackDepths();
        // `CallWithBalancedGui` closes whatever the hook left open, so the depths match and
        // `Render` passes.
        const Lua::CallResult result = CallWithBalancedGui(hook);
        EXPECT_FALSE(result.Valid());
        EXPECT_NE(result.message.find("failed halfway"), std::string::npos);
        EXPECT_EQ(StackDepths(), depths);
        ImGui::Render();
    }
}

TEST_F(ImGuiBindingsTest, ANestedCallMayNotCloseWhatItsCallerOpened)
{
    ImGui::NewFrame();
    const auto depths = StackDepths();
    // `outer` marks the floor for the outer call. The nested call started below sets a higher
    // floor above the window `outer` opened.
    const std::size_t outer = BeginScriptGuiCall();
    Ok("ImGui_TEST_BEGIN('outer')");
    const std::size_t inner = BeginScriptGuiCall();
    // The inner call cannot see the outer window, so ending a window from inside it reports that
    // none is open.
    EXPECT_NE(Run("ImGui_TEST_END()").find("no window is open"), std::string::npos);
    Ok("ImGui_TEST_BEGIN('inner') ImGuiScope.ImGui_PUSHID('left open')");
    // Ending the inner call closes the inner window and its pushed id, leaving only the outer
    // window open.
    EndScriptGuiCall(inner);
    EXPECT_EQ(StackDepths().first, depths.first + 1);
    Ok("ImGui_TEST_END()");
    // Once the outer script has closed its own window, ending the outer call restores the starting
    // depths.
    EndScriptGuiCall(outer);
    EXPECT_EQ(StackDepths(), depths);
    ImGui::Render();
}

TEST_F(ImGuiBindingsTest, OutsideAFrameEverythingDoesNothing)
{
    // Outside a frame, each call that would open something returns `false` as a real boolean, not
    // nil.
    for (const char* call :
         {"ImGui_TEST_BEGIN('w')", "ImGui_TEST_SMALLBUTTON('s')",
          "ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR()", "ImGuiMainMenu.ImGui_BEGIN_MENU('m')",
          "ImGuiMainMenu.ImGui_MENUITEM('i', '')", "ImGuiWidgets.ImGui_BUTTON('b')",
          "ImGuiWidgets.ImGui_TREE_NODE('t')", "ImGuiWidgets.ImGui_COLLAPSING_HDR('h')",
          "ImGuiWidgets.ImGui_IMAGE_BUTTON(1, Vector2.new(8, 8), Vector2.new(0, 0), Vector2.new(1, "
          "1), 1, "
          "Vector4.new(0, 0, 0, 1), Vector4.new(1, 1, 1, 1))"}) {
        EXPECT_EQ(Type(call), "boolean") << call;
        EXPECT_FALSE(Bool(call)) << call;
    }
    // Outside a frame, the calls that close, draw or lay out items do nothing and raise no error.
    Ok("ImGui_TEST_END() ImGui_TEXT('t') ImGuiMainMenu.ImGui_END_MAINMENU_BAR()"
       "ImGuiMainMenu.ImGui_END_MENU() ImGuiWidgets.ImGui_TREE_POP()"
       "ImGuiWidgets.ImGui_SETNEXT_TREENODE_OPEN(true, 0) ImGuiLayout.ImGui_SEPARATOR()"
       "ImGuiLayout.ImGui_SAMELINE() ImGuiScope.ImGui_PUSHID('a') ImGuiScope.ImGui_POPID()"
       "ImGuiWidgets.ImGui_TEXTCOLOURED(Vector4.new(1, 1, 1, 1), 'c')"
       "ImGuiWidgets.ImGui_IMAGE(1, Vector2.new(8, 8), Vector2.new(0, 0), Vector2.new(1, 1),"
       "  Vector4.new(1, 1, 1, 1), Vector4.new(0, 0, 0, 0))");
    // Nothing was left behind for the next frame to trip over.
    Frame("ImGuiWidgets.ImGui_TEXT('drawn')");
}

TEST_F(ImGuiBindingsTest, ImagesTakeRoundedTextureNumbersAndCheckTheirArguments)
{
    // `Image` fills in every argument except the texture and size, so each bad case changes only
    // one of them.
    Ok("function Image(texture, size)"
       "  ImGuiWidgets.ImGui_IMAGE(texture, size or Vector2.new(8, 8), Vector2.new(0, 0), "
       "Vector2.new(1, 1),"
       "    Vector4.new(1, 1, 1, 1), Vector4.new(0, 0, 0, 0))"
       "end");
    ImGui::NewFrame();
    // A texture number of 6.6 is rounded to the nearest integer. The loop looks for texture 7
    // among the draw commands of the current window.
    Ok("Image(6.6)");
    bool found = false;
    for (const ImDrawCmd& command : ImGui::GetWindowDrawList()->CmdBuffer)
        found = found || command.TextureId == reinterpret_cast<ImTextureID>(7);
    EXPECT_TRUE(found) << "texture 6.6 is drawn as 7";

    // The refused values are NaN, infinity, a negative number, 2^32, a string, nil, a non-vector
    // size and a size of the wrong vector type. Each must give a `bad argument` error.
    for (const char* bad : {"Image(0/0)", "Image(1/0)", "Image(-1)", "Image(2^32)", "Image('1')",
                            "Image(nil)", "Image(1, 'big')", "Image(1, Vector4.new(1, 1, 1, 1))"}) {
        EXPECT_NE(Run(bad).find("bad argument"), std::string::npos) << bad;
    }
    // The texture 2.4 and the frame padding -0.6 are both accepted.
    Ok("ImGuiWidgets.ImGui_IMAGE_BUTTON(2.4, Vector2.new(8, 8), Vector2.new(0, 0), Vector2.new(1, "
       "1), -0.6,"
       "  Vector4.new(0, 0, 0, 1), Vector4.new(1, 1, 1, 1))");
    // NaN as the frame padding is refused, and the error names argument 5.
    EXPECT_NE(Run("ImGuiWidgets.ImGui_IMAGE_BUTTON(2, Vector2.new(8, 8), Vector2.new(0, 0),"
                  "  Vector2.new(1, 1), 0/0, Vector4.new(0, 0, 0, 1), Vector4.new(1, 1, 1, 1))")
                  .find("bad argument #5"),
              std::string::npos);
    ImGui::Render();
}

TEST_F(ImGuiBindingsTest, MenusWidgetsAndLayoutDrawInAFrame)
{
    Frame("ImGui_TEST_BEGIN('Pause')"
          "ImGui_TEST_SMALLBUTTON('small') ImGuiLayout.ImGui_SAMELINE()"
          "ImGuiWidgets.ImGui_BUTTON('Resume') ImGuiLayout.ImGui_SEPARATOR()"
          "if ImGuiWidgets.ImGui_COLLAPSING_HDR('More') then ImGui_TEXT('more') end "
          "ImGuiScope.ImGui_PUSHID('scope') ImGuiScope.ImGui_POPID()"
          "ImGui_TEST_END()"
          "if ImGuiMainMenu.ImGui_BEGIN_MAINMENU_BAR() then"
          "  menuBar = true"
          "  if ImGuiMainMenu.ImGui_BEGIN_MENU('Game') then"
          "    ImGuiMainMenu.ImGui_MENUITEM('Quit', '') ImGuiMainMenu.ImGui_END_MENU()"
          "  end"
          "  ImGuiMainMenu.ImGui_END_MAINMENU_BAR() "
          "end");
    // `menuBar` is set only inside the bar's branch, so it shows that the bar really opened.
    EXPECT_TRUE(Bool("menuBar"));
    ImGui::NewFrame();
    // An empty window name gives false from the library itself, not an error from the binding.
    EXPECT_FALSE(Bool("ImGui_TEST_BEGIN('')")) << "the GUI library refuses an empty name";
    ImGui::Render();
}

} // namespace
} // namespace Vessin
