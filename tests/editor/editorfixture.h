#pragma once
#include "../engine/enginefixture.h"

#include "editor/editorsystem.h"
#include "engine/input/inputsystem.h"
#include "objects/factory.h"
#include "objects/transformcomponent.h"

#include <imgui.h>

#include <filesystem>
#include <unistd.h>

namespace Vessin {

// An editor-mode engine working in a folder of its own, so the files one test writes never meet
// another's.
class EditorFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vessin_editor_XXXXXX").string();
        folder = mkdtemp(pattern.data());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        commandLine = {"--editor"};
        EngineFixture::SetUp();
        editor = engine->mEditorSystem;
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    Scene& Live() { return engine->mFactory->GetLiveScene(); }

    // A root object with a transform at the given position; its id.
    int32_t MakeObject(float x, float y)
    {
        int32_t id = Live().CreateGameObject();
        TransformComponent* transform =
            Live().GetObjectHolder().Get(id)->AddComponent<TransformComponent>();
        transform->position = {x, y, 0.0f};
        return id;
    }

    // Holds the key down (or lets it go) and samples the input as a pass does.
    void SetKey(int key, bool down) { platform.keys[key] = down ? 0x80 : 0; }
    void SampleInput() { engine->mInputSystem->Update(Engine::kFixedStep); }

    std::filesystem::path folder;
    std::filesystem::path previous;
    EditorSystem* editor = nullptr;
};

// A Dear ImGui context without a window or a renderer: frames are begun and ended by hand and what
// they submitted is read back from the library. It is current while it lives; the context that
// was current before is current again after.
class HeadlessGui {
public:
    HeadlessGui()
    {
        previous = ImGui::GetCurrentContext();
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1000.0f, 800.0f);
        io.DeltaTime = 1.0f / 60.0f;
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
