// editor/: the level editor, its windows, commands and event hub, and the play/pause/step flags.
// May include every other folder; nothing below it includes editor/ (engine.cpp aside).
#pragma once
#include "editor/editorcommandsystem.h"
#include "editor/editoreventmanager.h"
#include "editor/editorshortcuts.h"
#include "editor/editorwindowsmanager.h"
#include "editor/filedialog.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

class EditorSceneView;

// The level editor's root: the selection, the editor's windows, event hub and command system,
// and the flags that gate the simulation.
class EditorSystem {
public:
    // The live scene is saved here at Play and restored from here at Stop.
    static const std::string kPlaySnapshotPath;

    struct SceneViews {
        uint64_t current = 0;
        std::vector<EditorSceneView*> views;
    };

    EditorSystem();
    ~EditorSystem();
    EditorSystem(const EditorSystem&) = delete;
    EditorSystem& operator=(const EditorSystem&) = delete;

    void Update();

    // False, with an error line, when the live scene cannot be saved first (Stop could not
    // restore it).
    bool Play();
    void Stop();
    void Pause();
    void Step();

    // Physics and animation advance only while this holds.
    bool SimulationGateOpen() const { return playing && (!paused || step); }
    // The scripts' per-step hooks run only while this holds (behind the scripts' own flag).
    bool ScriptGateOpen() const { return !paused || step; }

    // The scene view the open and save shortcuts act on; null when there is none.
    EditorSceneView* CurrentSceneView() const;
    // Every undo history whose commands edit the live scene: the default one (the inspector's) and
    // each window's own.
    std::vector<CommandHistory*> SceneHistories();
    // Forgets what names objects of a scene that was replaced or reloaded: the selection, the
    // inspected object and the copy buffer.
    void ForgetSelection();
    // After another scene was opened: that, every undo history and every object handle.
    void ForgetSceneReferences();
    // While playing, the edited scene as Play saved it, which Stop brings back.
    const nlohmann::json& PlayedScene() const { return mPlayScene; }
    // How many times Play has started; PlayedScene changes only with it.
    uint64_t PlayCount() const { return mPlays; }
    // The live scene's load count once Stop put back the scene Play saved; 0 before.
    uint64_t RestoredLoadCount() const { return mRestoredLoadCount; }
    // The file dialog, then the current scene view opens or saves the chosen file.
    void AskSceneOpenPath();
    void AskSceneSavePath();
    // Carries out one shortcut decided for this pass.
    void RunShortcut(EditorShortcuts::Action action);

    std::vector<int> selection;
    SceneViews sceneViews;
    std::unique_ptr<EditorWindowsManager> windowsManager;
    std::unique_ptr<EditorEventManager> eventManager;
    EditorCommandSystem commandSystem;
    FileDialog fileDialog;
    bool uiVisible = true;
    bool playing = false;
    bool paused = false;
    bool step = false;

private:
    // Ids that no longer name an alive object of the scene they were picked in leave the
    // selection, before their slots are handed on.
    void DropGoneFromSelection();
    // A scene change asked for while not playing (a script run by the inspector) is an open of the
    // scene view, which asks first when there are unsaved changes.
    void TakeOverSceneChange();

    // What Play saved: the scene and its objects in file order.
    nlohmann::json mPlayScene;
    uint64_t mPlays = 0;
    std::vector<std::pair<int32_t, uint32_t>> mPlayOrder;
    uint64_t mRestoredLoadCount = 0;
    // The handles as the commands made before Play knew them: what is done while playing (an
    // undone delete binding handles anew) goes with the played scene.
    ObjectHandles mPlayHandles;
    // The live scene's load count the selection was picked under.
    uint64_t mSelectionLoadCount = 0;
};

} // namespace Vessin
