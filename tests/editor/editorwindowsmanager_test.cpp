/*
 * Tests for the editor's window manager. They cover the focus hand-over that moves undo histories
 * between slots, the queue that shows one unsaved-changes confirmation per pass, which main-menu
 * items are enabled, and lookup by window class. They also check the windows as Dear ImGui lays
 * them out in a context without a screen. TestWindow counts what the manager asks of it, and
 * ReportLog swaps in an assertion handler that gathers "file:line message" strings while it lives.
 * The on-screen tests run whole passes of NewFrame, the manager's Update and EndFrame, and call
 * Pass twice before they read positions.
 */
#include "editorfixture.h"

#include "editor/editorinspector.h"
#include "editor/editorsceneview.h"
#include "editor/editorsettings.h"
#include "editor/editorwindowsmanager.h"
#include "engine/assertreport.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace Vessin {
namespace {

// A window that records what the manager asks of it.
class TestWindow : public EditorWindow {
public:
    // The flags go to the base unchanged, so each case chooses the manager behaviour under test by
    // these bits alone.
    TestWindow(std::string name, uint32_t flags, int dock = DOCK_NONE)
        : EditorWindow(std::move(name), 0, flags, dock)
    {
    }
    void Draw() override
    {
        // Counting draws shows whether the manager kept drawing a window over several passes;
        // three passes should give draws == 3.
        ++draws;
        // Clearing mOpen during Draw acts as the user's close. The on-screen test expects the
        // manager to hold that close back for a window with unsaved changes.
        if (closeOnDraw)
            mOpen = false;
    }
    bool HasUnsavedChanges() const override { return unsaved; }
    void DrawConfirmation() override { ++confirmations; }
    // Returns whatever the test stored in own. The focus table sets it to a token address so that
    // the hand-over can be traced by pointer identity.
    CommandHistory* OwnHistory() override { return own; }

    CommandHistory* own = nullptr;
    bool unsaved = false;
    bool closeOnDraw = false;
    int draws = 0;
    int confirmations = 0;
};

// Collects assertion reports while it lives.
class ReportLog {
public:
    ReportLog()
    {
        // The lambda captures this, so the destructor must clear the handler before the vector is
        // gone.
        SetAssertHandler([this](const std::string& file, int line, const std::string& message) {
            // A report with file "editorwindowsmanager", line n and message m becomes
            // "editorwindowsmanager:n m", the form that the expectations compare against.
            reports.push_back(file + ":" + std::to_string(line) + " " + message);
        });
    }
    ~ReportLog() { SetAssertHandler(nullptr); }
    std::vector<std::string> reports;
};

// Distinct history addresses that are never followed.
int historyTokens[4];
// Casts the address of one of four ints to CommandHistory*. The pointers are only compared and
// never dereferenced, so any distinct addresses serve. The index must be 0 to 3.
CommandHistory* H(int index)
{
    return reinterpret_cast<CommandHistory*>(&historyTokens[index]);
}

TEST(FocusHandOverTest, Table)
{
    // Indices into historyTokens for the roles a slot can end up holding. kNone is a token of its
    // own, not a null pointer.
    constexpr int kDefault = 0, kOther = 1, kOwn = 2, kNone = 3;
    struct Case {
        const char* name;
        bool hadFocused;
        uint32_t losingFlags;
        uint32_t gainingFlags;
        int current, previous;
        bool reported;
    };
    // Before each hand-over the current history is kOther and the previous one kNone.
    const Case cases[] = {
        {"first focus on a plain window", false, 0, 0, kOther, kNone, false},
        {"first focus on a window with its own history", false, 0, 4, kOwn, kOther, false},
        {"leaving a plain window", true, 0, 0, kOther, kNone, false},
        {"leaving an own history restores the default", true, 4, 0, kDefault, kOther, false},
        {"flag 16 hands back too", true, 16, 0, kDefault, kOther, false},
        {"flag 32 swaps instead", true, 4 | 32, 0, kNone, kOther, false},
        {"flag 8 keeps the history current", true, 4 | 8, 0, kOther, kNone, false},
        {"own history to own history", true, 4, 4, kOwn, kDefault, false},
        {"8 and 16: reported, then as 8", true, 8 | 16, 0, kOther, kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportLog log;
        TestWindow losing("Losing", c.losingFlags);
        TestWindow gaining("Gaining", c.gainingFlags);
        gaining.own = H(kOwn);
        // The slots start as current=kOther, previous=kNone, fallback=kDefault. In "leaving an own
        // history restores the default", the losing flag 4 sends current to the fallback kDefault
        // and moves kOther into previous.
        HistorySlots slots{H(kOther), H(kNone), H(kDefault)};
        // A null losing window is the case with no earlier focus, which the first two rows use.
        EditorWindowsManager::HandOverFocus(c.hadFocused ? &losing : nullptr, gaining, slots);
        EXPECT_EQ(slots.current, H(c.current));
        EXPECT_EQ(slots.previous, H(c.previous));
        // No row changes the fallback slot.
        EXPECT_EQ(slots.fallback, H(kDefault));
        const std::vector<std::string> expected =
            c.reported ? std::vector<std::string>{"editorwindowsmanager:347 Cannot be both"}
                       : std::vector<std::string>{};
        // Only the row with flags 8 and 16 expects a report, and its slots match the row with flag
        // 8 alone.
        EXPECT_EQ(log.reports, expected);
    }
}

TEST(ConfirmationQueueTest, OneConfirmationPerPassOldestFirst)
{
    EditorWindowsManager manager;
    TestWindow* first = manager.AddWindow(std::make_unique<TestWindow>("First", 4));
    TestWindow* second = manager.AddWindow(std::make_unique<TestWindow>("Second", 4));
    first->mOpen = false;
    // Queueing a window whose mOpen was cleared sets it open again, and queueing first a second
    // time adds no entry.
    manager.QueueConfirmation(*first);
    manager.QueueConfirmation(*second);
    manager.QueueConfirmation(*first);
    EXPECT_TRUE(first->mOpen) << "a held-back close keeps the window open";
    EXPECT_EQ(manager.ConfirmationQueue().size(), 2u) << "queued once";

    // Each DrawConfirmations call shows only the head of the queue. The head stays until its
    // mConfirmationPending is cleared, and then that same pass drops it and shows the next one.
    manager.DrawConfirmations();
    EXPECT_EQ(first->confirmations, 1);
    EXPECT_EQ(second->confirmations, 0);

    manager.DrawConfirmations();
    EXPECT_EQ(first->confirmations, 2) << "shown again until answered";
    EXPECT_EQ(second->confirmations, 0);

    first->mConfirmationPending = false;
    manager.DrawConfirmations();
    EXPECT_EQ(first->confirmations, 2);
    EXPECT_EQ(second->confirmations, 1);
    EXPECT_EQ(manager.ConfirmationQueue().size(), 1u);

    second->mConfirmationPending = false;
    manager.DrawConfirmations();
    // Here only the emptying of the queue is checked, not second's count.
    EXPECT_TRUE(manager.ConfirmationQueue().empty());
}

TEST(MainMenuTest, EnabledItems)
{
    using M = EditorWindowsManager;
    struct Case {
        M::MenuFacts facts;
        bool undo, redo, paste, play, step;
    };
    // The rows read as {undoCount, redoCount, hasCopied, playing, paused}. Undo and redo need a
    // count above zero, paste needs a copy, play is off while playing, and step is on only when
    // both playing and paused are set, as in the last row.
    const Case cases[] = {
        {{0, 0, false, false, false}, false, false, false, true, false},
        {{2, 0, false, false, false}, true, false, false, true, false},
        {{0, 1, true, false, true}, false, true, true, true, false},
        {{0, 0, false, true, false}, false, false, false, false, false},
        {{1, 1, true, true, true}, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        const M::MenuEnables got = M::EnabledMenuItems(c.facts);
        SCOPED_TRACE(testing::Message() << c.facts.undoCount << c.facts.redoCount
                                        << c.facts.hasCopied << c.facts.playing << c.facts.paused);
        EXPECT_EQ(got.undo, c.undo);
        EXPECT_EQ(got.redo, c.redo);
        EXPECT_EQ(got.paste, c.paste);
        EXPECT_EQ(got.play, c.play);
        EXPECT_EQ(got.step, c.step);
        EXPECT_FALSE(got.openScene) << "Open Scene is never offered in the menu";
    }
}

TEST(GetWindowTest, AMissingClassIsReportedEveryTime)
{
    EditorWindowsManager manager;
    TestWindow* window = manager.AddWindow(std::make_unique<TestWindow>("Test", 0));
    // The log is made after AddWindow, so it holds only what the lookups report.
    ReportLog log;
    EXPECT_EQ(manager.GetWindow<TestWindow>(), window);
    EXPECT_EQ(manager.GetWindow<EditorSettings>(), nullptr);
    EXPECT_EQ(manager.GetWindow<EditorSettings>(), nullptr);
    const std::string report =
        "editorwindowsmanager:38 Cannot find the window you are looking for...";
    // Each failed lookup reports, not only the first, so two misses give two identical strings,
    // and the successful lookup adds none.
    EXPECT_EQ(log.reports, (std::vector<std::string>{report, report}));
}

// The whole manager drawn into a GUI context without a screen.
class WindowsOnScreenTest : public EditorFixture {
protected:
    // One full GUI frame around the manager's Update.
    void Pass()
    {
        gui.NewFrame();
        editor->windowsManager->Update();
        gui.EndFrame();
    }

    // Looks the window up by its title in the current Dear ImGui context and gives null for a
    // window never begun.
    ImGuiWindow* Find(const char* name) { return ImGui::FindWindowByName(name); }

    HeadlessGui gui;
};

TEST_F(WindowsOnScreenTest, DockedWindowsFillTheirAreasAndTheHostStaysOutOfTheWay)
{
    Pass();
    Pass();
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The expected rectangles come from the same DockLayout function applied to the viewport's
    // work area, so no fixed sizes are assumed.
    const DockLayout::Areas areas = DockLayout::ComputeAreas(
        {viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkSize.x, viewport->WorkSize.y});
    EXPECT_GT(viewport->WorkPos.y, 0.0f) << "the layout starts below the main menu bar";
    struct Case {
        const char* name;
        DockRect area;
    };
    // The left area is split between two windows, with Hierarchy taking share 0 and Settings share
    // 1 of 2.
    const DockRect left = areas[DOCK_LEFT];
    const Case cases[] = {
        {"Scene", areas[DOCK_CENTRE]},
        {"Inspector", areas[DOCK_RIGHT]},
        {"Resources", areas[DOCK_BOTTOM]},
        {"Hierarchy", DockLayout::ShareArea(left, 0, 2)},
        {"Settings", DockLayout::ShareArea(left, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImGuiWindow* window = Find(c.name);
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->Pos.x, c.area.x);
        EXPECT_FLOAT_EQ(window->Pos.y, c.area.y);
        EXPECT_FLOAT_EQ(window->Size.x, c.area.width);
        EXPECT_FLOAT_EQ(window->Size.y, c.area.height);
    }
    EXPECT_EQ(Find("Animation Tool"), nullptr) << "closed until the animation inspector opens it";
    ImGuiWindow* host = Find("VEditor Main");
    ASSERT_NE(host, nullptr);
    // The host covers the viewport, but it must not paint over the docked windows, take their
    // mouse input or rise above them when focused.
    EXPECT_TRUE(host->Flags & ImGuiWindowFlags_NoBackground);
    EXPECT_TRUE(host->Flags & ImGuiWindowFlags_NoMouseInputs);
    EXPECT_TRUE(host->Flags & ImGuiWindowFlags_NoBringToFrontOnFocus);
    EXPECT_TRUE(Find("Scene")->Flags & ImGuiWindowFlags_NoBackground)
        << "the scene image shows through the centre";

    // A new display size (F11, a resized window) moves the areas in the next pass.
    ImGui::GetIO().DisplaySize = ImVec2(1600.0f, 900.0f);
    Pass();
    Pass();
    // With a display 1600 wide, the right area starts at 1200 and is 400 wide in this layout.
    EXPECT_FLOAT_EQ(Find("Inspector")->Pos.x, 1200.0f);
    EXPECT_FLOAT_EQ(Find("Inspector")->Size.x, 400.0f);
}

TEST_F(WindowsOnScreenTest, UnsavedMarkerCloseButtonAndHeldBackClose)
{
    EditorWindowsManager& manager = *editor->windowsManager;
    TestWindow* unsaved = manager.AddWindow(std::make_unique<TestWindow>("Unsaved", 4));
    TestWindow* fixed = manager.AddWindow(std::make_unique<TestWindow>("Fixed", 2 | 4));
    TestWindow* plain = manager.AddWindow(std::make_unique<TestWindow>("Plain", 0));
    unsaved->unsaved = true;
    plain->unsaved = true;
    Pass();
    // Unsaved has flag 4 and unsaved changes. Fixed has no unsaved changes, and Plain has them but
    // lacks flag 4.
    EXPECT_TRUE(Find("Unsaved")->Flags & ImGuiWindowFlags_UnsavedDocument);
    EXPECT_FALSE(Find("Fixed")->Flags & ImGuiWindowFlags_UnsavedDocument);
    EXPECT_FALSE(Find("Plain")->Flags & ImGuiWindowFlags_UnsavedDocument)
        << "only a window with its own history shows the marker";
    // Fixed carries flag 2 and is drawn without a close button.
    EXPECT_TRUE(Find("Unsaved")->HasCloseButton);
    EXPECT_FALSE(Find("Fixed")->HasCloseButton);

    unsaved->closeOnDraw = true;
    Pass();
    // In this pass the close becomes a pending confirmation and mOpen is set back, but the popup
    // is not yet drawn.
    EXPECT_TRUE(unsaved->mOpen) << "the close is held back";
    EXPECT_TRUE(unsaved->mConfirmationPending);
    EXPECT_EQ(unsaved->confirmations, 0);
    unsaved->closeOnDraw = false;
    Pass();
    EXPECT_EQ(unsaved->confirmations, 1) << "the confirmation comes in the next pass";
    // Fixed was drawn in each of the three passes so far.
    EXPECT_EQ(fixed->draws, 3);
}

// A window with unsaved changes that asks with the base class's confirmation.
class DocumentWindow : public EditorWindow {
public:
    explicit DocumentWindow(std::string name) : EditorWindow(std::move(name), 0, 4, DOCK_NONE) {}
    void Draw() override {}
    bool HasUnsavedChanges() const override { return true; }
    void Save() override { ++saves; }
    int saves = 0;
};

TEST_F(WindowsOnScreenTest, TheConfirmationIsAModalPopupAndItsAnswerDecides)
{
    DocumentWindow* document =
        editor->windowsManager->AddWindow(std::make_unique<DocumentWindow>("Document"));
    Pass();
    editor->windowsManager->QueueConfirmation(*document);
    Pass();
    // The title joins a fixed label with the window name after "##", so each window's popup has
    // its own id.
    ImGuiWindow* popup = Find("Unsaved Changes##Document");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Flags & ImGuiWindowFlags_Modal);
    EXPECT_TRUE(popup->Active);

    struct Case {
        EditorWindow::Answer answer;
        int saves;
        bool open;
    };
    const Case cases[] = {
        {EditorWindow::Answer::Cancel, 0, true},
        {EditorWindow::Answer::Discard, 0, false},
        {EditorWindow::Answer::Save, 1, false},
    };
    // Confirmed runs on a fresh window for each answer. Cancel keeps it open without saving,
    // Discard closes it without saving, and Save saves once and then closes.
    for (const Case& c : cases) {
        DocumentWindow window("Answered");
        window.Confirmed(c.answer);
        EXPECT_EQ(window.saves, c.saves);
        EXPECT_EQ(window.mOpen, c.open);
    }
}

TEST_F(WindowsOnScreenTest, TheFocusedWindowIsTracked)
{
    Pass();
    EditorWindowsManager& manager = *editor->windowsManager;
    for (const char* name : {"Inspector", "Hierarchy"}) {
        gui.NewFrame();
        // Focus is set in the same frame before Update, and the focused window is read right after
        // that frame ends.
        ImGui::SetWindowFocus(name);
        manager.Update();
        gui.EndFrame();
        ASSERT_NE(manager.FocusedWindow(), nullptr);
        EXPECT_EQ(manager.FocusedWindow()->mName, name);
    }
}

} // namespace
} // namespace Vessin
