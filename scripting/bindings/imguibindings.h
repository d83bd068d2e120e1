#pragma once
#include "scripting/lua/protectedfunction.h"

#include <cstddef>
#include <utility>

// GUI functions for scripts. They draw into the GUI host's current frame; a call made while no
// frame is open does nothing and answers false.
//
// The GUI library aborts the process on unbalanced begin and end calls, so the layer keeps its
// own stack of what script calls opened (windows, the main menu bar, menus, tree nodes, ids): an
// end or pop that does not match the innermost item the running call opened is a Lua error, and
// whoever calls a script closes what that call left open.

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

// Brackets one script call (a hook, a chunk): the call may close only what it opened itself, and
// EndScriptGuiCall closes, innermost first, whatever it left open. Give EndScriptGuiCall what
// BeginScriptGuiCall returned; calls nest.
std::size_t BeginScriptGuiCall();
void EndScriptGuiCall(std::size_t outerFloor);
// Closes everything scripts left open in the current frame; for callers outside any script call.
void CloseScriptGui();

// Calls a script function bracketed as one script call.
template <typename... Args>
Lua::CallResult CallWithBalancedGui(const Lua::ProtectedFunction& function, Args&&... args)
{
    const std::size_t outerFloor = BeginScriptGuiCall();
    Lua::CallResult result = function.Call(std::forward<Args>(args)...);
    EndScriptGuiCall(outerFloor);
    return result;
}

} // namespace Vessin
