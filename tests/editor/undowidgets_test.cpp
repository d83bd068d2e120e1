#include "commandfixture.h"

#include "editor/cmd_editdata.h"
#include "editor/undowidgets.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <map>
#include <memory>

namespace Vessin {
namespace {

constexpr int kTabKey = 9;
constexpr int kEnterKey = 13;

// An inspector-like panel: every field it draws, with where each was drawn.
struct Panel {
    float speed = 1.0f;
    float position[3] = {1.0f, 2.0f, 3.0f};
    bool visible = false;
    std::string name = "crate";
    std::string tag = "box";
    bool showName = true;
    std::map<std::string, ImVec2> centers;

    void Draw()
    {
        EditDragFloat("Speed", &speed, 0.03f, 0.0f, 0.0f);
        Remember("Speed");
        EditDragFloat3("##Position", position, 0.03f, 0.0f, 0.0f);
        Remember("Position");
        EditCheckbox("Visible", &visible);
        Remember("Visible");
        if (showName) {
            EditInputText("Name", &name, "");
            Remember("Name");
        }
        EditInputText("Tag", &tag, "");
        Remember("Tag");
    }

    void Remember(const std::string& field)
    {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        centers[field] = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    }
};

// The editor's command system with a GUI context of its own: a display size and a built font
// atlas, no renderer. Input is fed frame by frame as the platform layer would.
class UndoWidgetsTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        gui = std::make_unique<HeadlessGui>(ImVec2(800, 600));
        ImGui::GetIO().KeyMap[ImGuiKey_Tab] = kTabKey;
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = kEnterKey;
        Frame();
    }

    void TearDown() override
    {
        gui.reset();
        CommandFixture::TearDown();
    }

    // One GUI frame with the panel in a fixed window; what the frame printed.
    std::string Frame()
    {
        testing::internal::CaptureStdout();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 400));
        ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        panel.Draw();
        ImGui::End();
        ImGui::Render();
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[kTabKey] = false;
        io.KeysDown[kEnterKey] = false;
        io.KeyShift = false;
        io.KeyCtrl = false;
        return testing::internal::GetCapturedStdout();
    }

    std::string MouseTo(ImVec2 position)
    {
        ImGui::GetIO().MousePos = position;
        return Frame();
    }

    std::string Press(ImVec2 position)
    {
        ImGui::GetIO().MouseDown[0] = true;
        return MouseTo(position);
    }

    std::string Release()
    {
        ImGui::GetIO().MouseDown[0] = false;
        // The item that was active sees itself deactivated in the frame after.
        std::string printed = Frame();
        return printed + Frame();
    }

    std::string Click(ImVec2 position)
    {
        std::string printed = Press(position);
        return printed + Release();
    }

    // Moves the pressed mouse from the start by the given offsets, one frame each.
    void Drag(ImVec2 start, const std::vector<float>& offsets)
    {
        Press(start);
        for (float dx : offsets)
            MouseTo(ImVec2(start.x + dx, start.y));
    }

    std::string Type(const std::string& text)
    {
        std::string printed;
        for (char c : text) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
            printed += Frame();
        }
        return printed;
    }

    // The key is down for one frame.
    std::string Key(int key, bool shift = false)
    {
        ImGui::GetIO().KeysDown[key] = true;
        ImGui::GetIO().KeyShift = shift;
        std::string printed = Frame();
        return printed + Frame();
    }

    void Tab(bool shift) { Key(kTabKey, shift); }

    // Lets the GUI clock (1/60 s a frame, not the wall clock) pass the double-click time.
    std::string Pause()
    {
        std::string printed;
        for (int i = 0; i < 30; ++i)
            printed += Frame();
        return printed;
    }

    // A point in the window where no field is.
    static ImVec2 Elsewhere() { return ImVec2(250, 380); }

    Panel panel;
    std::unique_ptr<HeadlessGui> gui;
};

TEST_F(UndoWidgetsTest, OneDragGestureIsOneCommand)
{
    Drag(panel.centers["Speed"], {10, 20, 30, 40, 50});
    EXPECT_EQ(Commands().UndoCount(), 0u) << "nothing is recorded while the drag lasts";
    Release();
    EXPECT_FLOAT_EQ(panel.speed, 2.5f);
    EXPECT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(panel.speed, 1.0f);
    Commands().Redo();
    EXPECT_FLOAT_EQ(panel.speed, 2.5f);
}

TEST_F(UndoWidgetsTest, ADragBackToItsStartRecordsNothing)
{
    Drag(panel.centers["Speed"], {25, 50, 25, 0});
    EXPECT_EQ(Release(), "Data was not changed so no command generated.\n");
    EXPECT_EQ(panel.speed, 1.0f);
    EXPECT_EQ(Commands().UndoCount(), 0u);
    EXPECT_FALSE(Commands().EditWidgetEditOpen);
}

// A number is typed into a drag field after a double-click (or a Ctrl+click): one edit from the
// first click to Enter, and the line about an unchanged value only when nothing was changed.
TEST_F(UndoWidgetsTest, ANumberTypedIntoADragFieldIsOneEdit)
{
    struct Case {
        const char* name;
        bool ctrl;
        const char* typed;
        float value;
        const char* printed;
    };
    const Case cases[] = {
        {"double-click", false, "7", 7.0f, ""},
        {"Ctrl+click", true, "7", 7.0f, ""},
        {"double-click, nothing typed", false, "", 1.0f,
         "Data was not changed so no command generated.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.speed = 1.0f;
        Commands().mDefaultHistory.Clear();
        ImGui::GetIO().KeyCtrl = c.ctrl;
        std::string printed = Click(panel.centers["Speed"]);
        if (!c.ctrl)
            printed += Click(panel.centers["Speed"]);
        printed += Type(c.typed);
        printed += Key(kEnterKey);
        printed += Pause();
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(panel.speed, c.value);
        EXPECT_FALSE(Commands().mIsEditing);
        if (c.value == 1.0f) {
            EXPECT_EQ(Commands().UndoCount(), 0u);
            continue;
        }
        ASSERT_EQ(Commands().UndoCount(), 1u);
        Commands().Undo();
        EXPECT_EQ(panel.speed, 1.0f);
    }
}

// A plain click on a drag field changes nothing: it is closed as unchanged once no second click
// can make it a double-click, or at once when another field is clicked.
TEST_F(UndoWidgetsTest, AClickOnADragFieldIsClosedOnceNoDoubleClickCanFollow)
{
    EXPECT_EQ(Click(panel.centers["Speed"]), "");
    EXPECT_EQ(Pause(), "Data was not changed so no command generated.\n");
    EXPECT_FALSE(Commands().mIsEditing);

    Click(panel.centers["Speed"]);
    EXPECT_EQ(Click(panel.centers["Tag"]), "Data was not changed so no command generated.\n");
    Type("s");
    EXPECT_EQ(Click(Elsewhere()), "");
    EXPECT_EQ(Pause(), "");
    ASSERT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(panel.tag, "box");
    EXPECT_EQ(panel.speed, 1.0f);
}

TEST_F(UndoWidgetsTest, DraggingOneComponentOfThreeRecordsThatFloatAlone)
{
    Drag(panel.centers["Position"], {30});
    Release();
    EXPECT_EQ(panel.position[0], 1.0f);
    EXPECT_FLOAT_EQ(panel.position[1], 2.9f);
    EXPECT_EQ(panel.position[2], 3.0f);
    ASSERT_EQ(Commands().UndoCount(), 1u);
    auto* command =
        dynamic_cast<CMD_EditData<float>*>(Commands().mDefaultHistory.mUndoStack.back());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->mTarget.Find(), &panel.position[1]);
}

TEST_F(UndoWidgetsTest, WhilePlayingOnlyTheCheckBoxRecords)
{
    editor->playing = true;
    Drag(panel.centers["Speed"], {50});
    Release();
    Click(panel.centers["Name"]);
    Type("s");
    Click(Elsewhere());
    EXPECT_FLOAT_EQ(panel.speed, 2.5f);
    EXPECT_EQ(panel.name, "crates");
    EXPECT_EQ(Commands().UndoCount(), 0u);

    Click(panel.centers["Visible"]);
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_FALSE(panel.visible);
}

TEST_F(UndoWidgetsTest, TypingIntoAFieldIsOneCommandFromClickToLeaving)
{
    Click(panel.centers["Name"]);
    Type("ab");
    EXPECT_EQ(panel.name, "crateab");
    Click(Elsewhere());
    EXPECT_EQ(Commands().UndoCount(), 1u);
    Commands().Undo();
    EXPECT_EQ(panel.name, "crate");

    Click(panel.centers["Name"]);
    EXPECT_EQ(Click(Elsewhere()), "Data was not changed so no command generated.\n");
    EXPECT_EQ(Commands().UndoCount(), 0u);
}

TEST_F(UndoWidgetsTest, TabAndShiftTabRecordEachFieldOnItsOwn)
{
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
        panel.name = "crate";
        panel.tag = "box";
        Commands().mDefaultHistory.Clear();
        Click(panel.centers[shift ? "Tag" : "Name"]);
        Type("1");
        Tab(shift);
        Type("2");
        Click(Elsewhere());
        // A field reached by Tab starts with its text selected, so typing replaces it.
        EXPECT_EQ(panel.name, shift ? "2" : "crate1");
        EXPECT_EQ(panel.tag, shift ? "box1" : "2");
        ASSERT_EQ(Commands().UndoCount(), 2u);
        Commands().Undo();
        Commands().Undo();
        EXPECT_EQ(panel.name, "crate");
        EXPECT_EQ(panel.tag, "box");
    }
}

TEST_F(UndoWidgetsTest, AnEditLeftOpenByAVanishedFieldIsRecordedBeforeTheNextOne)
{
    Click(panel.centers["Name"]);
    Type("x");
    panel.showName = false;
    Frame();
    Click(panel.centers["Tag"]);
    Type("y");
    Click(Elsewhere());
    EXPECT_EQ(Commands().UndoCount(), 2u);
    Commands().Undo();
    EXPECT_EQ(panel.tag, "box");
    EXPECT_EQ(panel.name, "cratex");
    Commands().Undo();
    EXPECT_EQ(panel.name, "crate");
}

TEST_F(UndoWidgetsTest, TextFieldsNeverCutOrOverflowTheirText)
{
    const std::string longText(300, 'L');
    panel.tag = longText;
    Frame();
    EXPECT_EQ(panel.tag, longText) << "shown whole";

    panel.name = std::string(127, 'n');
    Click(panel.centers["Name"]);
    Type("m");
    Click(Elsewhere());
    EXPECT_EQ(panel.name, std::string(127, 'n')) << "127 bytes is the typing limit";
}

TEST_F(UndoWidgetsTest, AnEditOpenAtPlayIsOneStepOfTheSceneAsItWasBeforePlay)
{
    const std::string before = panel.name;
    Click(panel.centers["Name"]);
    Type("x");
    ASSERT_TRUE(Commands().EditWidgetEditOpen);
    ASSERT_TRUE(editor->Play());
    EXPECT_FALSE(Commands().EditWidgetEditOpen);
    editor->Stop();
    EXPECT_EQ(EditorCommandSystem::sEditCommand, nullptr);
    Click(Elsewhere());
    EXPECT_EQ(Commands().UndoCount(), 1u) << "recorded once, at Play";
    Commands().Undo();
    EXPECT_EQ(panel.name, before);
}

} // namespace
} // namespace Vessin
