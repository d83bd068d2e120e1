// The script component's inspector panel: path, name and load status, the recorded errors, and a
// live view of the script's environment whose booleans and numbers can be edited.

#include "editor/displaygameobject.h"
#include "editor/editorcommandsystem.h"
#include "editor/undowidgets.h"
#include "engine/engine.h"
#include "engine/files/directorynode.h"
#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"
#include "engine/timer.h"
#include "objects/gameobject.h"
#include "objects/transformcomponent.h"
#include "scripting/lua/stack.h"
#include "scripting/luascriptcomponent.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

namespace Vessin {

namespace {

const ImVec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kPlainLabel(0.0f, 1.0f, 1.0f, 0.75f);
const ImVec4 kTypedLabel(0.0f, 1.0f, 0.0f, 0.75f);

// A ".lua" file dropped from the file browser on the last item becomes the path, as one undo step.
bool AcceptScriptDrop(std::string& path)
{
    if (!ImGui::BeginDragDropTarget())
        return false;
    bool dropped = false;
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("FileSystem: .lua")) {
        const DirectoryNode* node = *static_cast<DirectoryNode* const*>(payload->Data);
        EditorCommands().EditData(&path, node->GetResourcePath());
        dropped = true;
    }
    ImGui::EndDragDropTarget();
    return dropped;
}

// The path line: a drop target, and a double click opens the file in the external editor. True
// when a file was dropped.
bool DrawPathLine(std::string& path)
{
    ImGui::Text("Script: \"%s\"", path.c_str());
    // Before the tooltip, which is a window of its own and so another last item.
    const bool dropped = AcceptScriptDrop(path);
    if (!ImGui::IsItemHovered())
        return dropped;
    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !gEngine->mLauncher.OpenFile(path))
        std::cout << "[Launcher] Notepad Error" << std::endl;
    ImGui::BeginTooltip();
    ImGui::Text("Path: %s", path.c_str());
    ImGui::Text("Double click to open script in Notepad/Notepad++!");
    ImGui::EndTooltip();
    return dropped;
}

void DrawStatus(const LuaScriptComponent& script)
{
    ImGui::Text("Script Status : ");
    ImGui::SameLine();
    if (!script.loadAttempted)
        ImGui::TextDisabled("\tNot Loaded!");
    else if (script.loaded)
        ImGui::TextColored(kGreen, "\tLoad Success!");
    else
        ImGui::TextColored(kRed, "\tLoad Failed!");
}

void DrawErrors(const ScriptErrorList& errors)
{
    if (!errors.empty())
        ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    if (ImGui::TreeNode("Error Messages")) {
        if (errors.empty())
            ImGui::TextDisabled("No Error Messages");
        for (const auto& [title, message] : errors) {
            ImGui::TextUnformatted(title.c_str());
            ImGui::TextUnformatted(message.c_str());
        }
        ImGui::TreePop();
    }
    if (!errors.empty())
        ImGui::PopStyleColor();
}

// An entry's key as the view shows it.
struct EntryKey {
    bool isString = false;
    std::string text; // the string, or "[n]"
};

// False for a key that is neither a string nor an integral number: the view skips it.
bool ReadKey(lua_State* L, int index, EntryKey& key)
{
    if (lua_type(L, index) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        key = {true, std::string(text, length)};
        return true;
    }
    if (lua_type(L, index) != LUA_TNUMBER)
        return false;
    const lua_Number number = lua_tonumber(L, index);
    if (!std::isfinite(number) || std::trunc(number) != number)
        return false;
    // Keys beyond the int range are printed as they are rather than converted.
    char buffer[64];
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        std::snprintf(buffer, sizeof(buffer), "[%d]", static_cast<int>(number));
    else
        std::snprintf(buffer, sizeof(buffer), "[%.0f]", number);
    key = {false, buffer};
    return true;
}

// Writes the value on top of the stack under the key at keyIndex, the key the traversal stands on:
// raw, and never a new key, so the traversal can go on. Pops the value.
void WriteBack(lua_State* L, int tableIndex, int keyIndex)
{
    lua_pushvalue(L, keyIndex);
    lua_insert(L, -2);
    lua_rawset(L, tableIndex);
}

void PlainLabel(const EntryKey& key)
{
    ImGui::TextColored(kPlainLabel, "%s : ", key.text.c_str());
    ImGui::SameLine();
}

void TypedLabel(const char* type, const EntryKey& key)
{
    ImGui::TextColored(kTypedLabel, "%s", type);
    ImGui::SameLine();
    ImGui::TextUnformatted(key.text.c_str());
}

void DrawBoolean(lua_State* L, int table, int keyIndex, const EntryKey& key)
{
    const bool value = lua_toboolean(L, -1) != 0;
    PlainLabel(key);
    std::string label = value ? "true" : "false";
    if (key.isString)
        label += "##" + key.text;
    if (ImGui::SmallButton(label.c_str())) {
        lua_pushboolean(L, !value);
        WriteBack(L, table, keyIndex);
    }
}

void DrawNumber(lua_State* L, int table, int keyIndex, const EntryKey& key)
{
    float value = Lua::NarrowToFloat(lua_tonumber(L, -1));
    PlainLabel(key);
    ImGui::SetNextItemWidth(ImGui::GetWindowWidth() * 0.5f);
    const std::string label = "##" + (key.isString ? key.text : std::string());
    if (ImGui::DragFloat(label.c_str(), &value, 1.0f, 0.0f, 0.0f, "%.3f")) {
        lua_pushnumber(L, value);
        WriteBack(L, table, keyIndex);
    }
}

void DrawReference(const char* type, const EntryKey& key, const GameObject* object)
{
    TypedLabel(type, key);
    if (!object)
        return;
    ImGui::Indent();
    ImGui::TextColored(kGreen, "Reference : %s", object->mName.c_str());
    ImGui::Unindent();
}

template <class V> void DrawVector(const char* type, const EntryKey& key, const V& vector)
{
    TypedLabel(type, key);
    ImGui::Indent();
    ImGui::TextColored(kGreen, " (x:%.2f , y:%.2f , z:%.2f)", vector.x, vector.y, vector.z);
    ImGui::Unindent();
}

void DrawUserdata(lua_State* L, const EntryKey& key)
{
    if (const auto* vector = Lua::As<Vector3>(L, -1))
        DrawVector("(Vector3) : ", key, *vector);
    else if (const auto* vector2 = Lua::As<Math::Vector2D>(L, -1))
        DrawVector("(Vector2D) : ", key, *vector2);
    else if (const auto* object = Lua::As<GameObject>(L, -1))
        DrawReference("(GameObject) : ", key, object);
    else if (const auto* transform = Lua::As<TransformComponent>(L, -1))
        DrawReference("(Transform) : ", key, transform->GetOwner());
    else if (const auto* script = Lua::As<LuaScriptComponent>(L, -1))
        DrawReference("(Lua Script) : ", key, script->GetOwner());
    else if (Lua::As<Timer>(L, -1))
        TypedLabel("(Timer) : ", key);
    else
        TypedLabel("(Object) : ", key);
}

// One entry of the first pass, the key at -2 and the value at -1 of the stack.
void DrawValue(lua_State* L, int table, const EntryKey& key)
{
    const int keyIndex = lua_gettop(L) - 1;
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN:
        DrawBoolean(L, table, keyIndex, key);
        break;
    case LUA_TNUMBER:
        DrawNumber(L, table, keyIndex, key);
        break;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        PlainLabel(key);
        ImGui::TextUnformatted(text, text + length);
        break;
    }
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA:
        DrawUserdata(L, key);
        break;
    case LUA_TTHREAD:
        TypedLabel("(Thread) : ", key);
        break;
    default:
        break;
    }
}

// Calls draw(key) for every entry with a key the view shows whose value's type is selected, in
// traversal order, with the key at -2 and the value at -1.
template <class Select, class Draw>
void ForEachEntry(lua_State* L, int table, Select selected, Draw draw)
{
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        EntryKey key;
        if (selected(lua_type(L, -1)) && ReadKey(L, -2, key))
            draw(key);
        lua_pop(L, 1);
    }
}

} // namespace

bool LuaScriptComponent::DrawInspector()
{
    if (!ImGui::GetCurrentContext())
        return false;
    ImGui::PushID(this);
    if (!loaded && !inspectorLoadTried) {
        LoadScript();
        inspectorLoadTried = true;
    }
    bool changed = false;
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    if (ImGui::TreeNodeEx("Lua Script", ImGuiTreeNodeFlags_Framed)) {
        GameObject* owner = GetOwner();
        if (owner && ImGui::BeginPopupContextItem()) {
            if (ImGui::MenuItem("Remove Component (Cannot Undo!)"))
                DisplayGameObject::RemoveBehaviorsAfterLoop(*owner, Name);
            ImGui::EndPopup();
        }
        if (!ScriptErrors.empty())
            ImGui::TextColored(kRed, "SCRIPT ERROR !!");
        changed |= DrawPathLine(mScriptPath);
        changed |= EditInputText("Name", &Name, "");
        changed |= EditInputText("Path", &mScriptPath, "resource/scripts/");
        changed |= AcceptScriptDrop(mScriptPath);
        DrawStatus(*this);
        DrawErrors(ScriptErrors);
        if (ImGui::TreeNode("Lua Introspection")) {
            if (loaded)
                DrawIntrospection(0, mEnvironment);
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
    // An edited name or path gets one more load.
    if (changed)
        inspectorLoadTried = false;
    return changed;
}

void LuaScriptComponent::DrawIntrospection(int id, const Lua::LuaTable& environment)
{
    lua_State* L = environment.State();
    if (!L || environment.Type() != LUA_TTABLE)
        return;
    const int top = lua_gettop(L);
    environment.Push(L);
    const int table = lua_gettop(L);

    // Plain values first, each under an id of its own; functions and tables are held back.
    const auto plain = [](int type) {
        return type != LUA_TFUNCTION && type != LUA_TTABLE;
    };
    ForEachEntry(L, table, plain, [&](const EntryKey& key) {
        ImGui::PushID(++id);
        DrawValue(L, table, key);
        ImGui::PopID();
    });
    ForEachEntry(
        L, table, [](int type) { return type == LUA_TFUNCTION; },
        [](const EntryKey& key) { TypedLabel("(Function) : ", key); });
    ForEachEntry(
        L, table, [](int type) { return type == LUA_TTABLE; },
        [](const EntryKey& key) { TypedLabel("(Table) : ", key); });
    lua_settop(L, top);
}

} // namespace Vessin
