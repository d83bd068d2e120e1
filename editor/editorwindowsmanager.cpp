/*
 * Draws the editor's GUI once per pass. First comes a borderless host window over the work area
 * that carries the main menu, the tool bar and at most one unsaved-changes prompt, then every open
 * editor window, placed by the dock layout when it has a dock area. A window closed with unsaved
 * changes is reopened and queued, and the queue is worked off front first. Each time a different
 * window gains the GUI focus, the command system's current and previous undo histories are
 * rewritten by the flags of the window losing the focus and the window gaining it. The menus and
 * tool bar use gEngine's editor system, so it must exist while Update runs.
 */
#include "editor/editorwindowsmanager.h"

#include "editor/editorcommandsystem.h"
#include "editor/editorsceneview.h"
#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "engine/events/eventmanager.h"
#include "engine/input/inputsystem.h"
#include "platform/quitwatchdog.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

namespace Vessin {

namespace {

constexpr int kKeyF1 = 0x70;
constexpr int kKeyF2 = 0x71;
constexpr int kKeyF3 = 0x72;
constexpr float kToolButtonWidth = 50.0f;
// The editor's exit, as the quit guard and the watchdog name it.
constexpr const char* kEditorExit = "the editor's Exit Engine";

// The host only holds the menu and the confirmations: without docking it must not cover the scene
// or the windows, so it has no background, takes no input and stays at the back.
constexpr int kHostFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                           ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBringToFrontOnFocus |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
// A docked window is placed by the layout, not by the user.
constexpr int kDockedFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;

// False whenever the engine or its input system is missing, so the tool bar keys then do nothing.
bool KeyTriggered(int key)
{
    return gEngine && gEngine->mInputSystem && gEngine->mInputSystem->KeyTriggered(key);
}

ImVec2 Position(const DockRect& rect)
{
    return {rect.x, rect.y};
}

ImVec2 Size(const DockRect& rect)
{
    return {rect.width, rect.height};
}

} // namespace

// Pure: playing and paused gives play false and step true, while playing alone disables both; Open
// Scene is never enabled.
EditorWindowsManager::MenuEnables EditorWindowsManager::EnabledMenuItems(const MenuFacts& facts)
{
    MenuEnables enables;
    enables.undo = facts.undoCount > 0;
    enables.redo = facts.redoCount > 0;
    enables.paste = facts.hasCopied;
    enables.play = !facts.playing;
    enables.step = facts.playing && facts.paused;
    enables.openScene = false;
    return enables;
}

// Looks up the exact class AddWindow was called with; a window added as a base class is found only
// under that base, and of two windows of one class the later added is returned.
EditorWindow* EditorWindowsManager::FindWindow(std::type_index type)
{
    auto found = mWindowsByType.find(type);
    if (found == mWindowsByType.end()) {
        AssertReport(AssertSites::kWindowNotFound, "Cannot find the window you are looking for...");
        return nullptr;
    }
    return found->second;
}

// The host is ended before the editor windows are drawn, so they become top-level windows of their
// own rather than children of the host.
void EditorWindowsManager::Update()
{
    if (!ImGui::GetCurrentContext())
        return;
    BeginHostWindow();
    DrawMainMenuBar();
    DrawConfirmations();
    ImGui::End();
    DrawWindows();
}

void EditorWindowsManager::Shutdown()
{
    for (auto& window : mWindows)
        window->Shutdown();
}

void EditorWindowsManager::BeginHostWindow()
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    mHostFlags = kHostFlags;
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    // These pushes reach only the host's Begin; PopStyleVar(3) must match them, or they leak into
    // the menus and windows.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("VEditor Main", nullptr, mHostFlags);
    ImGui::PopStyleVar(3);
}

void EditorWindowsManager::DrawConfirmations()
{
    // Finished entries are erased only up to the first pending one; that one draws its prompt and
    // the loop ends, so one prompt shows per pass and later windows wait their turn.
    for (auto it = mConfirmationQueue.begin(); it != mConfirmationQueue.end();) {
        EditorWindow* window = *it;
        if (!window->mConfirmationPending) {
            it = mConfirmationQueue.erase(it);
            continue;
        }
        window->DrawConfirmation();
        return;
    }
}

void EditorWindowsManager::QueueConfirmation(EditorWindow& window)
{
    // The GUI's close button has just cleared mOpen; setting it back keeps the window drawn until
    // the prompt closes it, and the find stops a window closed again while waiting from being
    // queued twice.
    window.mOpen = true;
    window.mConfirmationPending = true;
    if (std::find(mConfirmationQueue.begin(), mConfirmationQueue.end(), &window) ==
        mConfirmationQueue.end())
        mConfirmationQueue.push_back(&window);
}

void EditorWindowsManager::DrawWindows()
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    DockLayout::Areas areas = DockLayout::ComputeAreas(
        {viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkSize.x, viewport->WorkSize.y});
    // Two passes: the first counts the open windows of each dock area, the second hands each its
    // share in list order. With two open DOCK_LEFT windows, sharing[1] is 2 and they get
    // ShareArea(areas[1], 0, 2) and ShareArea(areas[1], 1, 2); index 0 stays unused.
    std::array<int, 6> sharing{};
    for (const auto& window : mWindows) {
        if (window->mOpen && window->mDockLocation >= DOCK_LEFT &&
            window->mDockLocation <= DOCK_CENTRE)
            ++sharing[window->mDockLocation];
    }
    std::array<int, 6> placed{};
    for (const auto& window : mWindows) {
        if (!window->mOpen)
            continue;
        int location = window->mDockLocation;
        if (location < DOCK_LEFT || location > DOCK_CENTRE) {
            DrawWindow(*window, nullptr);
            continue;
        }
        DockRect area =
            DockLayout::ShareArea(areas[location], placed[location]++, sharing[location]);
        DrawWindow(*window, &area);
    }
}

void EditorWindowsManager::DrawWindow(EditorWindow& window, const DockRect* area)
{
    int flags = window.mGuiFlags;
    if (window.HasFlag(EDITOR_WINDOW_OWN_HISTORY) && window.HasUnsavedChanges())
        flags |= ImGuiWindowFlags_UnsavedDocument;
    if (area) {
        ImGui::SetNextWindowPos(Position(*area));
        ImGui::SetNextWindowSize(Size(*area));
        flags |= kDockedFlags;
    }
    // A null pointer hides the GUI's close button, so such a window closes only when code clears
    // mOpen.
    bool* open = window.HasFlag(EDITOR_WINDOW_NO_CLOSE) ? nullptr : &window.mOpen;
    // Begin returns false for a collapsed or hidden window; End must follow either way, and then
    // focus is not tracked and Draw is not called.
    if (ImGui::Begin(window.mName.c_str(), open, flags)) {
        TrackFocus(window);
        window.Draw();
    }
    ImGui::End();
    // Also a collapsed window can be closed: unsaved changes are never dropped unasked.
    if (!window.mOpen && window.HasUnsavedChanges())
        QueueConfirmation(window);
}

void EditorWindowsManager::TrackFocus(EditorWindow& window)
{
    // Acts only when focus moves to a different window; focus on a child window counts for its
    // window, a popup it opened does not.
    if (&window == mFocusedWindow || !ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows |
                                                             ImGuiFocusedFlags_NoPopupHierarchy))
        return;
    FocusWindow(window);
}

void EditorWindowsManager::FocusWindow(EditorWindow& window)
{
    // The two history pointers are copied into slots with the default history as fallback,
    // rewritten and written back; mFocusedWindow is set last so the next hand-over sees this
    // window as the losing one.
    EditorCommandSystem& commands = gEngine->mEditorSystem->commandSystem;
    HistorySlots slots{commands.mCurrentHistory, commands.mPreviousHistory,
                       &commands.mDefaultHistory};
    HandOverFocus(mFocusedWindow, window, slots);
    commands.mCurrentHistory = slots.current;
    commands.mPreviousHistory = slots.previous;
    mFocusedWindow = &window;
}

void EditorWindowsManager::HandOverFocus(const EditorWindow* losing, EditorWindow& gaining,
                                         HistorySlots& slots)
{
    // With no losing window, as on the first focus, the flags are 0 and the give-back is skipped.
    // Having both KEEP and RETURN is reported but not stopped: keep wins.
    uint32_t flags = losing ? losing->mEditorFlags : 0;
    const bool keeps = (flags & EDITOR_WINDOW_KEEP_HISTORY) != 0;
    if (keeps && (flags & EDITOR_WINDOW_RETURN_HISTORY))
        AssertReport(AssertSites::kFocusFlagsBoth, "Cannot be both");
    // Example: a losing own-history window with current A and previous B leaves current at the
    // default and previous A, or with SWAP current B and previous A; a gaining own-history window
    // with history C then makes C current and the former current previous.
    if (losing && (flags & (EDITOR_WINDOW_OWN_HISTORY | EDITOR_WINDOW_RETURN_HISTORY)) && !keeps) {
        if (flags & EDITOR_WINDOW_SWAP_HISTORY) {
            std::swap(slots.current, slots.previous);
        } else {
            slots.previous = slots.current;
            slots.current = slots.fallback;
        }
    }
    CommandHistory* own = gaining.OwnHistory();
    if (gaining.HasFlag(EDITOR_WINDOW_OWN_HISTORY) && own) {
        slots.previous = slots.current;
        slots.current = own;
    }
}

void EditorWindowsManager::DrawMainMenuBar()
{
    ImGui::PushID("MainMenuBar");
    if (ImGui::BeginMainMenuBar()) {
        DrawFileMenu();
        DrawEditMenu();
        DrawWindowMenu();
        ImGui::TextDisabled("dt: %f ms fps: %f", gEngine->mFrameTimeMs, gEngine->mFps);
        DrawToolbar();
        ImGui::EndMainMenuBar();
    }
    ImGui::PopID();
}

void EditorWindowsManager::DrawFileMenu()
{
    if (!ImGui::BeginMenu("File"))
        return;
    EditorSystem& editor = *gEngine->mEditorSystem;
    // Null, after FindWindow's report, when no scene view was added; Save Scene then does nothing.
    EditorSceneView* view = GetWindow<EditorSceneView>();
    if (ImGui::MenuItem("Save Scene", "   Ctrl+S") && view)
        view->Save();
    if (ImGui::MenuItem("Save Scene...", "   Ctrl+Shft+S"))
        editor.AskSceneSavePath();
    ImGui::MenuItem("Open Scene", "   Ctrl+O", false, EnabledMenuItems({}).openScene);
    // No shortcut: Esc belongs to the game and to the GUI's own fields, so none is shown.
    if (ImGui::MenuItem("Exit Engine")) {
        gEngine->ExitGame();
        // A quit from outside the scripts: a script still running is ended as for a signal.
        QuitWatchdog::Ask(kEditorExit);
    }
    ImGui::EndMenu();
}

void EditorWindowsManager::DrawEditMenu()
{
    if (!ImGui::BeginMenu("Edit"))
        return;
    EditorSystem& editor = *gEngine->mEditorSystem;
    EditorCommandSystem& commands = editor.commandSystem;
    MenuEnables enables =
        EnabledMenuItems({commands.UndoCount(), commands.RedoCount(), !commands.mCopyBuffer.empty(),
                          editor.playing, editor.paused});
    if (ImGui::MenuItem("Undo", "   Ctrl+Z", false, enables.undo))
        gEngine->mEventManager->Dispatch(EditorCommandSystem::OnEditorUndo{});
    if (ImGui::MenuItem("Redo", "   Ctrl+Y", false, enables.redo))
        gEngine->mEventManager->Dispatch(EditorCommandSystem::OnEditorRedo{});
    ImGui::Separator();
    if (ImGui::MenuItem("Copy", "   Ctrl+C"))
        commands.Copy();
    if (ImGui::MenuItem("Paste", "   Ctrl+V", false, enables.paste))
        commands.Paste();
    ImGui::Separator();
    if (ImGui::MenuItem("Play", "   F1", false, enables.play))
        editor.Play();
    if (ImGui::MenuItem("Pause", "   F2"))
        editor.Pause();
    if (ImGui::MenuItem("Step", "   F3", false, enables.step))
        editor.Step();
    ImGui::EndMenu();
}

void EditorWindowsManager::DrawWindowMenu()
{
    if (!ImGui::BeginMenu("Window"))
        return;
    for (auto& window : mWindows) {
        if (ImGui::MenuItem(window->mName.c_str(), nullptr, false, !window->mOpen))
            window->mOpen = true;
    }
    ImGui::EndMenu();
}

void EditorWindowsManager::DrawToolbar()
{
    EditorSystem& editor = *gEngine->mEditorSystem;
    // Centres the three play buttons: with 400 pixels left, free is 250 and the cursor moves 125
    // to the right; when they do not fit, the shift is 0.
    const float free = ImGui::GetContentRegionAvail().x - 3.0f * kToolButtonWidth;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, free * 0.5f));
    const ImVec2 size(kToolButtonWidth, 0.0f);

    // The keys work whenever the bar is drawn, also while a widget is active.
    const char* playLabel =
        editor.playing ? "STOP##EditorToolSettings" : "PLAY##EditorToolSettings";
    // The button comes first in the condition so a key press never skips drawing it; F1 toggles
    // Play and Stop like the button.
    if (ImGui::Button(playLabel, size) || KeyTriggered(kKeyF1)) {
        if (editor.playing)
            editor.Stop();
        else
            editor.Play();
    }

    // Read once before Pause may change it, so the colour pops below always match the pushes.
    const bool paused = editor.paused;
    if (paused) {
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.0f, 0.0f, 0.4f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.8f, 0.0f, 0.0f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.9f, 0.0f, 0.0f, 1.0f));
    }
    if (ImGui::Button("Pause##EditorToolSettings", size) || KeyTriggered(kKeyF2))
        editor.Pause();
    if (paused)
        ImGui::PopStyleColor(3);

    if (ImGui::Button("Next##EditorToolSettings", size) || KeyTriggered(kKeyF3))
        editor.Step();

    DrawToolbarSaveButton();
    if (ImGui::Button("Load from...##EditorToolSettings"))
        editor.AskSceneOpenPath();
    if (ImGui::Button("Save as...##EditorToolSettings"))
        editor.AskSceneSavePath();
}

void EditorWindowsManager::DrawToolbarSaveButton()
{
    // The file buttons are centred together in the space left, so the last one stays on screen.
    const ImGuiStyle& style = ImGui::GetStyle();
    // Three button widths, each label's text plus padding on both sides, plus the two spacings
    // between them; half the space left goes before them.
    float width = 2.0f * style.ItemSpacing.x;
    for (const char* label : {"Save", "Load from...", "Save as..."})
        width += ImGui::CalcTextSize(label).x + style.FramePadding.x * 2.0f;
    const float free = ImGui::GetContentRegionAvail().x - width;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, free * 0.5f));
    if (ImGui::Button("Save##EditorToolSettings")) {
        if (EditorSceneView* view = GetWindow<EditorSceneView>())
            view->Save();
    }
}

} // namespace Vessin
