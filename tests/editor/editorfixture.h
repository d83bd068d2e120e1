#pragma once
#include "../engine/enginefixture.h"

#include "editor/editorsceneview.h"
#include "editor/editorsystem.h"
#include "engine/input/inputsystem.h"
#include "objects/factory.h"
#include "objects/transformcomponent.h"
#include "tests/support/headlessgui.h"

#include <imgui.h>

#include <filesystem>
#include <string>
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
        GameFolder::Open(".");
        commandLine = {"--editor"};
        EngineFixture::SetUp();
        editor = engine->mEditorSystem;
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        std::filesystem::current_path(previous);
        GameFolder::Open(".");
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

    // Opens the file in the current scene view, discarding unsaved changes when asked.
    void OpenDiscarding(const std::string& path)
    {
        EditorSceneView& view = *editor->CurrentSceneView();
        view.OpenScene(path);
        if (!view.mConfirmationPending)
            return;
        view.mConfirmationPending = false;
        view.Confirmed(EditorWindow::Answer::Discard);
    }

    // Holds the key down (or lets it go) and samples the input as a pass does.
    void SetKey(int key, bool down) { platform.keys[key] = down ? 0x80 : 0; }
    void SampleInput() { engine->mInputSystem->Update(Engine::kFixedStep); }

    std::filesystem::path folder;
    std::filesystem::path previous;
    EditorSystem* editor = nullptr;
};

} // namespace Vessin
