#include "editorfixture.h"

#include "editor/displaygameobject.h"
#include "editor/editorsceneview.h"
#include "engine/assertreport.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vessin {
namespace {

namespace fs = std::filesystem;

class SceneViewTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        view = editor->CurrentSceneView();
        ASSERT_NE(view, nullptr);
    }

    EditorSceneView* view = nullptr;
};

TEST_F(SceneViewTest, SaveSceneWritesTheLiveSceneAndTakesThePath)
{
    MakeObject(1.0f, 2.0f);
    ASSERT_TRUE(view->SaveScene("one.scene"));
    EXPECT_EQ(view->mScenePath, "one.scene");
    EXPECT_TRUE(fs::exists("one.scene"));

    // Later saves go to the same file.
    MakeObject(3.0f, 4.0f);
    view->Save();
    std::ifstream saved("one.scene");
    nlohmann::json data = nlohmann::json::parse(saved);
    EXPECT_EQ(data["Scene"].size(), 2u);
}

TEST_F(SceneViewTest, APathWithoutADotIsReportedAndSavedAllTheSame)
{
    std::vector<std::string> reports;
    SetAssertHandler([&](const std::string& file, int line, const std::string& message) {
        reports.push_back(file + ":" + std::to_string(line) + " " + message);
    });
    EXPECT_TRUE(view->SaveScene("nodot"));
    SetAssertHandler(nullptr);
    EXPECT_EQ(reports,
              (std::vector<std::string>{"editorsceneview:277 Saving scene to an invalid path"}));
    EXPECT_TRUE(fs::exists("nodot"));
}

TEST_F(SceneViewTest, SaveWithoutAFileWritesNothing)
{
    MakeObject(0.0f, 0.0f);
    const auto count = [this] {
        return std::distance(fs::recursive_directory_iterator(folder), {});
    };
    const auto before = count();
    testing::internal::CaptureStderr();
    view->Save();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Save as..."), std::string::npos);
    EXPECT_EQ(count(), before);
}

TEST_F(SceneViewTest, OpenSceneReplacesTheSceneAndForgetsTheOldOne)
{
    MakeObject(1.0f, 2.0f);
    ASSERT_TRUE(Live().Save("saved.scene"));
    const int32_t a = MakeObject(5.0f, 5.0f);
    const int32_t b = MakeObject(6.0f, 6.0f);
    editor->selection = {a, b};
    DisplayGameObject::Instance().Inspect(a);
    engine->mFactory->RemoveGameObjectTimed(10.0f, b);
    engine->mAnimationSystem->steppedOnce = true;

    view->OpenScene("saved.scene");
    ASSERT_TRUE(view->mConfirmationPending) << "the objects made since are in no file";
    view->mConfirmationPending = false;
    view->Confirmed(EditorWindow::Answer::Discard);
    EXPECT_EQ(view->mScenePath, "saved.scene");
    ASSERT_EQ(Live().GetCreatedObjects().size(), 1u);
    EXPECT_EQ(Live().GetCreatedObjects().front()->GetComponentTransform()->position,
              glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(editor->selection.empty());
    EXPECT_EQ(DisplayGameObject::Instance().mSelectedId, -1);
    EXPECT_TRUE(engine->mFactory->GetTimedRemovals().empty());
    EXPECT_FALSE(engine->mAnimationSystem->steppedOnce) << "the opened scene is stepped once";
    EXPECT_FALSE(view->HasUnsavedChanges());
}

TEST_F(SceneViewTest, AFileThatDoesNotLoadIsNotTheNextSaveTarget)
{
    ASSERT_TRUE(view->SaveScene("mine.scene"));
    {
        std::ofstream broken("broken.scene");
        broken << "{ not json";
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    view->OpenScene("broken.scene");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(view->mScenePath, "mine.scene");
    view->Save();
    std::ifstream kept("broken.scene");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{ not json")
        << "the user's file is never overwritten with another scene";
}

} // namespace
} // namespace Vessin
