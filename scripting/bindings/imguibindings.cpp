#include "scripting/bindings/imguibindings.h"

#include "scripting/lua/luastate.h"
#include "scripting/scriptsweep.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vessin {

namespace {

// The kinds of item a script call can leave open, each closed by its own call.
enum class Opened { Window, MainMenuBar, Menu, TreeNode, Id };

struct OpenedKind {
    const char* name;
    void (*close)();
};

const OpenedKind kOpenedKinds[] = {
    {"window",
     [] {
         ImGui::End();
     }},
    {"main menu bar",
     [] {
         ImGui::EndMainMenuBar();
     }},
    {"menu",
     [] {
         ImGui::EndMenu();
     }},
    {"tree node",
     [] {
         ImGui::TreePop();
     }},
    {"pushed id",
     [] {
         ImGui::PopID();
     }},
};

const OpenedKind& KindOf(Opened item)
{
    return kOpenedKinds[static_cast<int>(item)];
}

// What script calls opened in one frame, innermost last. Items below the floor belong to an
// outer script call, which the running one may not close.
struct OpenedItems {
    std::vector<Opened> items;
    std::size_t floor = 0;
    const ImGuiContext* context = nullptr;
    int frame = -1;
};

OpenedItems gOpened;

// The name the GUI library gives its main menu bar's window.
constexpr const char* kMainMenuBarWindow = "##MainMenuBar";

// The GUI library keeps every top-level window it ever made, numbered in a 16-bit focus order, and
// fails when it makes window 32,769. A script that names a new window in every frame (a title
// holding a changing value) gets an error a little before, so that the library's own windows
// (menus, popups, tooltips, the editor's panels) still have room.
constexpr int kLibraryWindowLimit = 32768;
constexpr int kMaxWindows = kLibraryWindowLimit - 256;

// The GUI library keeps a copy of every window's name (and writes it to its settings) for as long
// as it runs, and shows it on one title bar: a longer title would only be cut off on the screen.
constexpr std::size_t kMaxWindowName = 1024;

// Menus and combo lists are numbered by popup depth, tooltips by their count in a frame.
constexpr int kNumberedLibraryWindows = 100;

bool InFrame()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context && context->WithinFrameScope;
}

// The items of the current frame; those of an ended frame went with it. Call only in a frame.
OpenedItems& OpenedInFrame()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    const int frame = ImGui::GetFrameCount();
    if (gOpened.context != context || gOpened.frame != frame)
        gOpened = OpenedItems{{}, 0, context, frame};
    return gOpened;
}

bool Open(Opened item, bool opened)
{
    if (opened) {
        OpenedInFrame().items.push_back(item);
        // A sweep closes what its hook left open before the next hook runs.
        ScriptSweep::Interrupt();
    }
    return opened;
}

[[noreturn]] void RaiseScriptError(lua_State* L, const std::string& message)
{
    luaL_where(L, 1);
    std::string where = lua_tostring(L, -1);
    lua_pop(L, 1);
    throw std::runtime_error(where + message);
}

// Closes the innermost item the running script call opened; anything else is the script's error.
void Close(lua_State* L, Opened item, const char* function)
{
    if (!InFrame())
        return;
    OpenedItems& opened = OpenedInFrame();
    if (opened.items.size() <= opened.floor)
        RaiseScriptError(L, std::string(function) + ": no " + KindOf(item).name + " is open");
    if (opened.items.back() != item)
        RaiseScriptError(L, std::string(function) + ": the innermost open item is a " +
                                KindOf(opened.items.back()).name + ", not a " + KindOf(item).name);
    opened.items.pop_back();
    KindOf(item).close();
}

ImVec2 ToImVec2(const glm::vec2& v)
{
    return ImVec2(v.x, v.y);
}

ImVec4 ToImVec4(const glm::vec4& v)
{
    return ImVec4(v.x, v.y, v.z, v.w);
}

ImTextureID ToTextureId(unsigned int texture)
{
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

// The ids of the windows the GUI library names itself: the main menu bar, its menus
// ("##Menu_00"), tooltips ("##Tooltip_00") and combo lists ("##Combo_00"), sorted.
const std::vector<ImGuiID>& NumberedLibraryWindowIds()
{
    static const std::vector<ImGuiID> ids = [] {
        std::vector<ImGuiID> all{ImHashStr(kMainMenuBarWindow)};
        for (const char* format : {"##Menu_%02d", "##Tooltip_%02d", "##Combo_%02d"}) {
            for (int number = 0; number < kNumberedLibraryWindows; ++number) {
                char name[32];
                ImFormatString(name, sizeof name, format, number);
                all.push_back(ImHashStr(name));
            }
        }
        std::sort(all.begin(), all.end());
        return all;
    }();
    return ids;
}

// Whether the name spells a popup's window name: "##Popup_" and the popup's id in eight lower-case
// hex digits.
bool PopupWindowName(const std::string& name)
{
    const std::string prefix = "##Popup_";
    return name.size() == prefix.size() + 8 && name.rfind(prefix, 0) == 0 &&
           name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// Whether a window of this id would be taken for one of the GUI library's own, or they for it, so
// that their ends would not match. A window is known by the hash of its name, so a name of other
// text can share the id of "##MainMenuBar". Popups ("##Popup_0badcafe") are named by the popup's
// id, and child windows by their parent: those that are open or exist are told by their ids.
bool LibraryWindowId(ImGuiID id)
{
    const std::vector<ImGuiID>& numbered = NumberedLibraryWindowIds();
    if (std::binary_search(numbered.begin(), numbered.end(), id))
        return true;
    for (const ImGuiPopupData& popup : GImGui->OpenPopupStack) {
        char name[32];
        ImFormatString(name, sizeof name, "##Popup_%08x", popup.PopupId);
        if (ImHashStr(name) == id)
            return true;
    }
    const ImGuiWindow* existing = ImGui::FindWindowByID(id);
    return existing && (existing->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Popup |
                                           ImGuiWindowFlags_Tooltip));
}

bool TestBegin(lua_State* L, const std::string& name)
{
    // The GUI library refuses an empty window name.
    if (!InFrame() || name.empty())
        return false;
    if (name.size() > kMaxWindowName)
        RaiseScriptError(L, "ImGui_TEST_BEGIN: a window name of at most " +
                                std::to_string(kMaxWindowName) + " bytes expected, got one of " +
                                std::to_string(name.size()) + " bytes");
    const ImGuiID id = ImHashStr(name.c_str());
    if (LibraryWindowId(id) || PopupWindowName(name))
        RaiseScriptError(L,
                         "ImGui_TEST_BEGIN: \"" + name + "\" names one of the GUI's own windows");
    if (!ImGui::FindWindowByID(id) && GImGui->WindowsFocusOrder.Size >= kMaxWindows)
        RaiseScriptError(L, "ImGui_TEST_BEGIN: \"" + name + "\" would be window " +
                                std::to_string(kMaxWindows + 1) +
                                " of the GUI, which keeps every window it made; give windows "
                                "fixed names (a changing title can end in \"###\" and a fixed id)");
    // A window needs its end whether or not it is shown.
    Open(Opened::Window, true);
    return ImGui::Begin(name.c_str(), nullptr, 0);
}

void TestEnd(lua_State* L)
{
    Close(L, Opened::Window, "ImGui_TEST_END");
}

// The id the GUI library gives an item of this label: the label hashed onto the top of the
// current window's id stack. Call only in a frame.
ImGuiID LabelId(const std::string& label)
{
    return GImGui->CurrentWindow->GetIDNoKeepAlive(label.c_str());
}

// An image button's id: "#image" under the texture id, as the GUI library pushes it.
ImGuiID ImageButtonId(ImTextureID texture)
{
    ImGui::PushID(texture);
    const ImGuiID id = GImGui->CurrentWindow->GetIDNoKeepAlive("#image");
    ImGui::PopID();
    return id;
}

// The GUI library aborts on an item whose id is its window's own (an empty label at the top of a
// window makes one, and so can any label, pushed id or texture whose hash lands there), and on an
// item of id 0, which it keeps for "no item", once it would take the focus. The script gets an
// error instead.
void RefuseItemId(lua_State* L, ImGuiID id, const char* function)
{
    if (id == GImGui->CurrentWindow->ID)
        RaiseScriptError(L, std::string(function) +
                                ": the GUI would give this item its window's own id; give it "
                                "another label (a hidden one is \"##name\") or push an id first");
    if (id == 0)
        RaiseScriptError(L, std::string(function) +
                                ": the GUI would give this item the id 0, which stands for no "
                                "item; give it another label or push an id first");
}

// True when there is a frame to draw into and the label's item may be drawn.
bool CanDraw(lua_State* L, const std::string& label, const char* function)
{
    if (!InFrame())
        return false;
    RefuseItemId(L, LabelId(label), function);
    return true;
}

bool TestSmallButton(lua_State* L, const std::string& label)
{
    return CanDraw(L, label, "ImGui_TEST_SMALLBUTTON") && ImGui::SmallButton(label.c_str());
}

void Text(std::string_view text)
{
    if (InFrame())
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// The one main menu bar window of the GUI library, whoever opened it.
bool MainMenuBarOpen()
{
    const ImGuiWindow* bar = ImGui::FindWindowByName(kMainMenuBarWindow);
    for (const ImGuiWindowStackData& entry : GImGui->CurrentWindowStack)
        if (entry.Window == bar)
            return true;
    return false;
}

bool BeginMainMenuBar(lua_State* L)
{
    if (!InFrame())
        return false;
    // The GUI library has one main menu bar and cannot begin it inside itself.
    if (MainMenuBarOpen())
        RaiseScriptError(L, "ImGui_BEGIN_MAINMENU_BAR: a main menu bar is already open");
    return Open(Opened::MainMenuBar, ImGui::BeginMainMenuBar());
}

void EndMainMenuBar(lua_State* L)
{
    Close(L, Opened::MainMenuBar, "ImGui_END_MAINMENU_BAR");
}

bool BeginMenu(lua_State* L, const std::string& label)
{
    return CanDraw(L, label, "ImGui_BEGIN_MENU") &&
           Open(Opened::Menu, ImGui::BeginMenu(label.c_str(), true));
}

void EndMenu(lua_State* L)
{
    Close(L, Opened::Menu, "ImGui_END_MENU");
}

bool MenuItem(lua_State* L, const std::string& label, const std::string& shortcut)
{
    return CanDraw(L, label, "ImGui_MENUITEM") &&
           ImGui::MenuItem(label.c_str(), shortcut.c_str(), false, true);
}

void TextColoured(const glm::vec4& colour, std::string_view text)
{
    if (!InFrame())
        return;
    ImGui::PushStyleColor(ImGuiCol_Text, ToImVec4(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

bool Button(lua_State* L, const std::string& label)
{
    return CanDraw(L, label, "ImGui_BUTTON") && ImGui::Button(label.c_str());
}

void Image(unsigned int texture, const glm::vec2& size, const glm::vec2& uv0, const glm::vec2& uv1,
           const glm::vec4& tint, const glm::vec4& border)
{
    if (InFrame())
        ImGui::Image(ToTextureId(texture), ToImVec2(size), ToImVec2(uv0), ToImVec2(uv1),
                     ToImVec4(tint), ToImVec4(border));
}

bool ImageButton(lua_State* L, unsigned int texture, const glm::vec2& size, const glm::vec2& uv0,
                 const glm::vec2& uv1, int framePadding, const glm::vec4& background,
                 const glm::vec4& tint)
{
    if (!InFrame())
        return false;
    RefuseItemId(L, ImageButtonId(ToTextureId(texture)), "ImGui_IMAGE_BUTTON");
    return ImGui::ImageButton(ToTextureId(texture), ToImVec2(size), ToImVec2(uv0), ToImVec2(uv1),
                              framePadding, ToImVec4(background), ToImVec4(tint));
}

bool TreeNode(lua_State* L, const std::string& label)
{
    return CanDraw(L, label, "ImGui_TREE_NODE") &&
           Open(Opened::TreeNode, ImGui::TreeNode(label.c_str()));
}

void TreePop(lua_State* L)
{
    Close(L, Opened::TreeNode, "ImGui_TREE_POP");
}

void SetNextTreeNodeOpen(bool open, int condition)
{
    // The GUI library itself ignores the call while the current window skips its items.
    if (InFrame())
        ImGui::SetNextItemOpen(open, condition == 0 ? ImGuiCond_Always : condition);
}

bool CollapsingHeader(lua_State* L, const std::string& label)
{
    return CanDraw(L, label, "ImGui_COLLAPSING_HDR") && ImGui::CollapsingHeader(label.c_str());
}

void Separator()
{
    if (InFrame())
        ImGui::Separator();
}

void SameLine()
{
    if (InFrame())
        ImGui::SameLine();
}

void PushId(const std::string& id)
{
    if (!InFrame())
        return;
    ImGui::PushID(id.data(), id.data() + id.size());
    Open(Opened::Id, true);
}

void PopId(lua_State* L)
{
    Close(L, Opened::Id, "ImGui_POPID");
}

} // namespace

void RegisterLuaImGuiTestFunctions(Lua::LuaState& lua)
{
    lua.Set("ImGui_TEST_BEGIN", &TestBegin);
    lua.Set("ImGui_TEST_END", &TestEnd);
    lua.Set("ImGui_TEST_SMALLBUTTON", &TestSmallButton);
    lua.Set("ImGui_TEXT", &Text);
}

void RegisterLuaImGuiFlags(Lua::LuaState& lua)
{
    lua.NewEnum("IMGUI_HOVEREDFLAGS", {{"ImGuiHoveredFlags_None", 0},
                                       {"ImGuiHoveredFlags_ChildWindows", 1},
                                       {"ImGuiHoveredFlags_RootWindow", 2},
                                       {"ImGuiHoveredFlags_AnyWindow", 4},
                                       {"ImGuiHoveredFlags_AllowWhenBlockedByPopup", 8},
                                       {"ImGuiHoveredFlags_AllowWhenBlockedByActiveItem", 32},
                                       {"ImGuiHoveredFlags_AllowWhenOverlapped", 64},
                                       {"ImGuiHoveredFlags_AllowWhenDisabled", 128},
                                       {"ImGuiHoveredFlags_RectOnly", 104},
                                       {"ImGuiHoveredFlags_RootAndChildWindows", 3}});
    lua.NewEnum("IMGUI_DRAGDROPFLAGS", {{"ImGuiDragDropFlags_None", 0},
                                        {"ImGuiDragDropFlags_SourceNoPreviewTooltip", 1},
                                        {"ImGuiDragDropFlags_SourceNoDisableHover", 2},
                                        {"ImGuiDragDropFlags_SourceNoHoldToOpenOthers", 4},
                                        {"ImGuiDragDropFlags_SourceAllowNullID", 8},
                                        {"ImGuiDragDropFlags_SourceExtern", 16},
                                        {"ImGuiDragDropFlags_SourceAutoExpirePayload", 32},
                                        {"ImGuiDragDropFlags_AcceptBeforeDelivery", 1024},
                                        {"ImGuiDragDropFlags_AcceptNoDrawDefaultRect", 2048},
                                        {"ImGuiDragDropFlags_AcceptNoPreviewTooltip", 4096},
                                        {"ImGuiDragDropFlags_AcceptPeekOnly", 3072}});
    lua.NewEnum("IMGUI_COND", {{"ImGuiCond_Always", 1},
                               {"ImGuiCond_Once", 2},
                               {"ImGuiCond_FirstUseEver", 4},
                               {"ImGuiCond_Appearing", 8}});
}

void RegisterLuaImGuiMainMenu(Lua::LuaState& lua)
{
    Lua::LuaTable menu = lua.NewTable("ImGuiMainMenu");
    menu.Set("ImGui_BEGIN_MAINMENU_BAR", &BeginMainMenuBar);
    menu.Set("ImGui_END_MAINMENU_BAR", &EndMainMenuBar);
    menu.Set("ImGui_BEGIN_MENU", &BeginMenu);
    menu.Set("ImGui_END_MENU", &EndMenu);
    menu.Set("ImGui_MENUITEM", &MenuItem);
}

void RegisterLuaImGuiWidgets(Lua::LuaState& lua)
{
    Lua::LuaTable widgets = lua.NewTable("ImGuiWidgets");
    widgets.Set("ImGui_TEXT", &Text);
    widgets.Set("ImGui_TEXTCOLOURED", &TextColoured);
    widgets.Set("ImGui_BUTTON", &Button);
    widgets.Set("ImGui_IMAGE", &Image);
    widgets.Set("ImGui_IMAGE_BUTTON", &ImageButton);
    widgets.Set("ImGui_TREE_NODE", &TreeNode);
    widgets.Set("ImGui_TREE_POP", &TreePop);
    widgets.Set("ImGui_SETNEXT_TREENODE_OPEN", &SetNextTreeNodeOpen);
    widgets.Set("ImGui_COLLAPSING_HDR", &CollapsingHeader);
}

void RegisterLuaImGuiLayout(Lua::LuaState& lua)
{
    Lua::LuaTable layout = lua.NewTable("ImGuiLayout");
    layout.Set("ImGui_SEPARATOR", &Separator);
    layout.Set("ImGui_SAMELINE", &SameLine);
}

void RegisterLuaImGuiScope(Lua::LuaState& lua)
{
    Lua::LuaTable scope = lua.NewTable("ImGuiScope");
    scope.Set("ImGui_PUSHID", &PushId);
    scope.Set("ImGui_POPID", &PopId);
}

std::size_t BeginScriptGuiCall()
{
    if (!InFrame())
        return 0;
    OpenedItems& opened = OpenedInFrame();
    const std::size_t outerFloor = opened.floor;
    opened.floor = opened.items.size();
    return outerFloor;
}

void EndScriptGuiCall(std::size_t outerFloor)
{
    if (!InFrame()) {
        // Items of a frame that has ended are gone with it.
        gOpened = OpenedItems{};
        return;
    }
    OpenedItems& opened = OpenedInFrame();
    while (opened.items.size() > opened.floor) {
        const Opened item = opened.items.back();
        opened.items.pop_back();
        KindOf(item).close();
    }
    opened.floor = std::min(outerFloor, opened.items.size());
}

void CloseScriptGui()
{
    if (InFrame())
        OpenedInFrame().floor = 0;
    EndScriptGuiCall(0);
}

} // namespace Vessin
