#pragma once
// A Dear ImGui context without a window or a renderer, for tests of GUI code.
#include <imgui.h>

namespace Vessin {

// Frames are begun and ended by hand and what they submitted is read back from the library. The
// context is current while it lives; the one that was current before is current again after.
class HeadlessGui {
public:
    explicit HeadlessGui(ImVec2 displaySize = ImVec2(1000.0f, 800.0f))
    {
        previous = ImGui::GetCurrentContext();
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = displaySize;
        io.DeltaTime = 1.0f / 60.0f;
        // The font atlas must be built before the first frame.
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessGui()
    {
        ImGui::DestroyContext(context);
        ImGui::SetCurrentContext(previous);
    }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    void NewFrame() { ImGui::NewFrame(); }
    void EndFrame() { ImGui::Render(); }

private:
    ImGuiContext* previous = nullptr;
    ImGuiContext* context = nullptr;
};

} // namespace Vessin
