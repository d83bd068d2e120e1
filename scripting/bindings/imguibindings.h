#pragma once

// GUI functions for scripts. They draw into the GUI host's current frame; a call made while no
// frame is open does nothing and answers false.

namespace Vessin {

namespace Lua {
class LuaState;
}

// The global functions "ImGui_TEST_BEGIN", "ImGui_TEST_END", "ImGui_TEST_SMALLBUTTON" and
// "ImGui_TEXT".
void RegisterLuaImGuiTestFunctions(Lua::LuaState& lua);
// The read-only tables "IMGUI_HOVEREDFLAGS", "IMGUI_DRAGDROPFLAGS" and "IMGUI_COND".
void RegisterLuaImGuiFlags(Lua::LuaState& lua);
// The table "ImGuiMainMenu".
void RegisterLuaImGuiMainMenu(Lua::LuaState& lua);
// The table "ImGuiWidgets".
void RegisterLuaImGuiWidgets(Lua::LuaState& lua);
// The table "ImGuiLayout".
void RegisterLuaImGuiLayout(Lua::LuaState& lua);
// The table "ImGuiScope".
void RegisterLuaImGuiScope(Lua::LuaState& lua);

// Ends the windows that scripts began and left open, so the frame stays balanced.
void EndScriptGuiWindows();

} // namespace Vessin
