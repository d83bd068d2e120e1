#include "scripting/bindings/imguibindings.h"

#include "scripting/lua/luastate.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace Vessin {

namespace {

// Windows begun by scripts and not yet ended; a script's stray end never closes the host's own.
int gOpenScriptWindows = 0;

bool InFrame()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context && context->WithinFrameScope;
}

bool TestBegin(const std::string& name)
{
    // The GUI library refuses an empty window name.
    if (!InFrame() || name.empty())
        return false;
    ++gOpenScriptWindows;
    return ImGui::Begin(name.c_str(), nullptr, 0);
}

void TestEnd()
{
    if (!InFrame() || gOpenScriptWindows == 0)
        return;
    --gOpenScriptWindows;
    ImGui::End();
}

bool TestSmallButton(const std::string& label)
{
    return InFrame() && ImGui::SmallButton(label.c_str());
}

void Text(const std::string& text)
{
    if (InFrame())
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
}

} // namespace

void RegisterLuaImGuiTestFunctions(Lua::LuaState& lua)
{
    lua.Set("ImGui_TEST_BEGIN", &TestBegin);
    lua.Set("ImGui_TEST_END", &TestEnd);
    lua.Set("ImGui_TEST_SMALLBUTTON", &TestSmallButton);
    lua.Set("ImGui_TEXT", &Text);
}

void RegisterLuaImGuiFlags(Lua::LuaState&) {}

void RegisterLuaImGuiMainMenu(Lua::LuaState&) {}

void RegisterLuaImGuiWidgets(Lua::LuaState&) {}

void RegisterLuaImGuiLayout(Lua::LuaState&) {}

void RegisterLuaImGuiScope(Lua::LuaState&) {}

void EndScriptGuiWindows()
{
    if (InFrame()) {
        while (gOpenScriptWindows > 0)
            TestEnd();
    }
    // Windows begun in a frame that has ended are gone with it.
    gOpenScriptWindows = 0;
}

} // namespace Vessin
