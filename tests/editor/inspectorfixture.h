#pragma once
#include "commandfixture.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace Vessin {

inline constexpr const char* kWindow = "Inspector";

// The GUI id of an item drawn under the given id scopes of the inspector window, as Dear ImGui
// hashes it: each scope is a label, or a number when it is written as "#n".
inline ImGuiID ItemId(std::initializer_list<const char*> scopes)
{
    ImGuiID id = ImHashStr(kWindow, 0, 0);
    for (const char* scope : scopes) {
        if (scope[0] == '#' && scope[1] >= '0' && scope[1] <= '9') {
            const int n = scope[1] - '0';
            id = ImHashData(&n, sizeof(n), id);
        } else {
            id = ImHashStr(scope, 0, id);
        }
    }
    return id;
}

// Draws one component's panel in an inspector window of a GUI context of its own, fed input frame
// by frame as the platform layer would. What the frames print is kept in `printed`.
class PanelDriver {
public:
    void Frame()
    {
        testing::internal::CaptureStdout();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 600));
        ImGui::Begin(kWindow, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        if (panel)
            edited |= panel->DrawInspector();
        ImGui::End();
        ImGui::Render();
        printed += testing::internal::GetCapturedStdout();
    }

    void MouseTo(ImVec2 position)
    {
        ImGui::GetIO().MousePos = position;
        Frame();
    }

    void Button(int button, bool down, ImVec2 position)
    {
        ImGui::GetIO().MouseDown[button] = down;
        MouseTo(position);
        // An item sees its change of state in the frame after.
        Frame();
    }

    void Click(ImVec2 position)
    {
        Button(0, true, position);
        Button(0, false, position);
    }

    // Where the item is, found by moving the mouse down the panel until the item is hovered.
    ImVec2 Find(ImGuiID id)
    {
        Frame();
        for (float y = 0.0f; y < 600.0f; y += 2.0f) {
            MouseTo(ImVec2(60.0f, y));
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return ImVec2(60.0f, y);
        }
        ADD_FAILURE() << "the item is not drawn";
        return ImVec2(0.0f, 0.0f);
    }

    // Presses on the item, moves the mouse right by 50 pixels over five frames and lets go.
    void DragRight(ImGuiID id)
    {
        const ImVec2 start = Find(id);
        Button(0, true, start);
        for (float dx = 10.0f; dx <= 50.0f; dx += 10.0f)
            MouseTo(ImVec2(start.x + dx, start.y));
        Button(0, false, ImVec2(start.x + 50.0f, start.y));
    }

    // Clicks into the text field, types the text one character a frame and clicks outside it.
    void TypeInto(ImGuiID field, const std::string& text)
    {
        Click(Find(field));
        for (char c : text) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
            Frame();
        }
        Click(ImVec2(490.0f, 590.0f));
    }

    // Opens the header's context menu and chooses its first item.
    void ChooseFromHeaderMenu(ImGuiID header)
    {
        const ImVec2 at = Find(header);
        Button(1, true, at);
        Button(1, false, at);
        const ImVec2 item(at.x + 30.0f, at.y + 14.0f);
        Button(0, true, item);
        Button(0, false, item);
    }

    IComponent* panel = nullptr;
    bool edited = false;
    std::string printed;
    std::unique_ptr<HeadlessGui> gui;
};

// A component's panel on an editor-mode engine without graphics, drawn for one object.
class ComponentInspectorTest : public CommandFixture, public PanelDriver {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        gui = std::make_unique<HeadlessGui>();
        objectId = MakeObject("crate");
    }

    void TearDown() override
    {
        gui.reset();
        CommandFixture::TearDown();
    }

    GameObject& Owner() { return *Object(objectId); }

    int32_t objectId = -1;
};

} // namespace Vessin
