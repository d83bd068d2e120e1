/*
 * Tests sprite animation against one data set written into a temporary folder. It covers sequences
 * played at their rate, and the animation system's per-object step that turns the current frame
 * into sprite UVs. It also covers the update gate in editor mode, sequence changes with their
 * printed errors, both JSON forms of the component, and the guard on data-set file names. Each
 * fixture test starts an editor-mode engine with stdout captured around start and stop, and
 * registers two textures by size alone. Objects get a sprite and an animation through helpers, and
 * printed output is compared exactly through Printed.
 */
#include "tests/engine/enginefixture.h"
#include "tests/objects/scenetestfolder.h"

#include "editor/editorsystem.h"
#include "engine/math/jsonfloat.h"
#include "graphics/animationsystem.h"
#include "graphics/graphicssystem.h"
#include "graphics/spriteanimationcomponent.h"
#include "graphics/spritecomponent.h"
#include "objects/factory.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// The 128 x 64 sheet "sheet" holds four 32 x 32 frames in its top row; "empty" has no pixels.
const char* const kHeroAnim = R"({
  "Atlas": "hero.atlas",
  "Data Name": "hero.anim",
  "Sequences": {
    "Walk": {"FPS": 10, "Frames": [{"u": 0, "v": 0, "w": 32, "h": 32},
                                   {"u": 32, "v": 0, "w": 32, "h": 32},
                                   {"u": 64, "v": 0, "w": 32, "h": 32},
                                   {"u": 96, "v": 0, "w": 32, "h": 32}]},
    "Idle": {"FPS": 0, "Frames": [{"u": 32, "v": 32, "w": 32, "h": 32}]},
    "Hold": {"Frames": []}
  },
  "Texture": "sheet"
})";

// An editor-mode engine (the simulation held) in a fresh folder with the data set above.
class AnimationTest : public EngineFixture {
protected:
    // The data file and the editor flag are set before EngineFixture::SetUp, so both are in place
    // when the engine starts; the textures go in afterwards because AddTexture reaches into the
    // engine's graphics system.
    void SetUp() override
    {
        folder = std::make_unique<SceneTestFolder>();
        folder->Write("resource/animation/hero.anim", kHeroAnim);
        commandLine = {"--editor"};
        ::testing::internal::CaptureStdout();
        EngineFixture::SetUp();
        ::testing::internal::GetCapturedStdout();
        AddTexture("sheet", 128, 64);
        AddTexture("empty", 0, 0);
    }

    // The engine is stopped before the folder is removed, the reverse of the order in SetUp.
    void TearDown() override
    {
        ::testing::internal::CaptureStdout();
        EngineFixture::TearDown();
        ::testing::internal::GetCapturedStdout();
        folder.reset();
    }

    // A texture entry without a GL image, which is all the animation step reads.
    void AddTexture(const std::string& key, int width, int height)
    {
        // Only the size matters to the step, which divides frame rectangles by it: a 32-wide frame
        // on the 128-wide sheet gives 32 / 128 = 0.25.
        auto texture = std::make_unique<Texture>(key, "");
        texture->mWidth = width;
        texture->mHeight = height;
        // Assigning by key replaces any texture already held under that name.
        engine->mGraphicsSystem->mTextureManager.mTextures[key] = std::move(texture);
    }

    // A live object with a sprite showing the texture and an animation of hero.anim.
    GameObject& AnimatedObject(const std::string& texture = "sheet")
    {
        Scene& live = engine->mFactory->GetLiveScene();
        // The object is made in the live scene, which is where the animation system's Update finds
        // the objects it steps.
        GameObject& object = *live.GetObjectHolder().Get(live.CreateGameObject());
        object.AddComponent<SpriteComponent>()->Deserialize(
            {{"Texture Name", texture}, {"isAnimated", false}});
        // Only the data-set name is set; no sequence is chosen until a test calls ChangeAnimState.
        object.AddComponent<SpriteAnimationComponent>()->mAnimName = "hero.anim";
        return object;
    }

    // Runs the function with standard output captured and returns what it printed.
    template <class Function> std::string Printed(Function function)
    {
        ::testing::internal::CaptureStdout();
        // Capture starts before the call and ends right after it, so the string holds exactly what
        // the call printed.
        function();
        return ::testing::internal::GetCapturedStdout();
    }

    AnimationSystem& Animation() { return *engine->mAnimationSystem; }

    std::unique_ptr<SceneTestFolder> folder;
};

// Each case plays the four-frame Walk on a bare component for 30 steps and records every frame
// change. At 10 fps a frame lasts 0.1 s, six steps of 1/60 s. At 24 fps a frame lasts 2.5 steps,
// and the carried remainder makes changes fall alternately 3 and 2 steps apart: 3, 5, 8, 10.
TEST_F(AnimationTest, FramesAdvanceAtTheSequenceRateWithTheRemainderCarried)
{
    struct Case {
        const char* name;
        float fps;
        bool looping;
        bool reverse;
        // The steps of 1/60 s after which the frame changed, and the frame it changed to.
        std::vector<std::pair<int, float>> changes;
        bool doneAtEnd;
    };
    // Without looping, forward play stops on frame 3 after step 18 and is done. Reverse play
    // starts at frame 0, already its end, so it never changes and is done at once. A rate of 0
    // never advances and is never done.
    const Case cases[] = {
        {"10 fps, looping",
         10.0f,
         true,
         false,
         {{6, 1}, {12, 2}, {18, 3}, {24, 0}, {30, 1}},
         false},
        {"10 fps, not looping", 10.0f, false, false, {{6, 1}, {12, 2}, {18, 3}}, true},
        {"10 fps, reverse and looping",
         10.0f,
         true,
         true,
         {{6, 3}, {12, 2}, {18, 1}, {24, 0}, {30, 3}},
         false},
        {"10 fps, reverse, not looping", 10.0f, false, true, {}, true},
        {"24 fps",
         24.0f,
         true,
         false,
         {{3, 1},
          {5, 2},
          {8, 3},
          {10, 0},
          {13, 1},
          {15, 2},
          {18, 3},
          {20, 0},
          {23, 1},
          {25, 2},
          {28, 3},
          {30, 0}},
         false},
        {"a rate of 0", 0.0f, true, false, {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A component outside any object and any system: Advance works on its own fields alone.
        SpriteAnimationComponent animation;
        animation.mAnimName = "hero.anim";
        // ChangeAnimState sets the sequence's own rate (10 for Walk), so the case's rate, looping
        // and direction are written after it.
        Printed([&] { animation.ChangeAnimState("Walk"); });
        animation.mFPS = test.fps;
        animation.mIsLooping = test.looping;
        animation.mIsReverse = test.reverse;
        std::vector<std::pair<int, float>> changes;
        for (int step = 1; step <= 30; ++step) {
            const float before = animation.mFrameNumber;
            animation.Advance(Engine::kFixedStep);
            // An exact compare is sound here, since frame numbers only ever take whole values.
            if (animation.mFrameNumber != before)
                changes.emplace_back(step, animation.mFrameNumber);
        }
        EXPECT_EQ(changes, test.changes);
        EXPECT_EQ(animation.IsAnimDone(), test.doneAtEnd);
    }
}

TEST_F(AnimationTest, StepShowsTheCurrentFrameRectangleBeforeAdvancing)
{
    GameObject& object = AnimatedObject();
    SpriteAnimationComponent& animation = *object.GetComponentAnimation();
    SpriteComponent& sprite = *object.GetComponentGraphics();
    Printed([&] { animation.ChangeAnimState("Walk"); });
    // With the timer already at 0.1 s, one more step of 1/60 s passes the 10 fps frame length, so
    // this step both draws frame 1 and moves on to frame 2.
    animation.mFrameNumber = 1.0f;
    animation.mFrameTimer = 0.1f;

    EXPECT_EQ(Printed([&] { Animation().StepObject(object, Engine::kFixedStep); }), "");
    // The x offset is 32 / 128 = 0.25, and the scale is 32 / 128 by 32 / 64; the y offset of 0.5
    // is what a top-row frame of a 64-high sheet gives.
    EXPECT_EQ(sprite.mUVOffset, glm::vec2(0.25f, 0.5f)) << "frame (32, 0, 32, 32) of 128 x 64";
    EXPECT_EQ(sprite.mUVScale, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(animation.mFrameNumber, 2.0f) << "the new frame shows from the next step";

    // Frame 2 starts at u 64, and 64 / 128 = 0.5.
    Animation().StepObject(object, Engine::kFixedStep);
    EXPECT_EQ(sprite.mUVOffset, glm::vec2(0.5f, 0.5f));
}

TEST_F(AnimationTest, StepSkipsWhatItCannotShowWithoutReadingOutsideTheSequence)
{
    GameObject& object = AnimatedObject();
    SpriteAnimationComponent& animation = *object.GetComponentAnimation();
    SpriteComponent& sprite = *object.GetComponentGraphics();
    Printed([&] { animation.ChangeAnimState("Walk"); });

    // A frame number set by a script shows the nearest frame and advances from there.
    for (float number : {-3.0f, 9.0f, std::nanf("")}) {
        animation.mFrameNumber = number;
        Animation().StepObject(object, 0.0f);
        EXPECT_EQ(sprite.mUVOffset.x, number > 0 ? 0.75f : 0.0f) << number;
    }

    // A known offset is set first, so the check below can see that a 0 x 0 texture leaves the UVs
    // as they were.
    sprite.SetUVOffset(0.5f, 0.5f);
    sprite.Deserialize({{"Texture Name", "empty"}, {"isAnimated", false}});
    animation.mFrameNumber = 1.0f;
    Animation().StepObject(object, 0.0f);
    EXPECT_EQ(sprite.mUVOffset, glm::vec2(0.5f, 0.5f)) << "a texture without pixels: UVs stay";

    Printed([&] { animation.ChangeAnimState("Hold"); });
    // Hold has no frames; a rate of 60 over a 1 s step would move any frame, so a frame number
    // still at 0 shows the sequence was skipped.
    animation.mFPS = 60.0f;
    Animation().StepObject(object, 1.0f);
    EXPECT_EQ(animation.mFrameNumber, 0.0f) << "a sequence without frames is skipped";

    sprite.Deserialize({{"Texture Name", "missing"}, {"isAnimated", false}});
    // The missing texture is reported on every step, not just the first.
    for (int step = 0; step < 2; ++step)
        EXPECT_EQ(Printed([&] { Animation().StepObject(object, 0.0f); }),
                  "[Animation][Texture][ERROR] Texture does not exist.\n");
}

// The first Update after steppedOnce is cleared steps even at dt 0 in a held editor. After that,
// Update steps only while the editor is playing and not paused, or once for a step request while
// paused. Inactive objects are left out.
TEST_F(AnimationTest, UpdateStepsOnceWhileHeldThenOnlyThroughTheGate)
{
    GameObject& object = AnimatedObject();
    SpriteAnimationComponent& animation = *object.GetComponentAnimation();
    Printed([&] { animation.ChangeAnimState("Walk"); });
    // At 60 fps with the timer far past a frame's length, each step that gets through moves
    // exactly one frame, so the frame number counts the steps.
    animation.mFPS = 60.0f;
    animation.mFrameTimer = 1.0f;

    Animation().steppedOnce = false;
    Animation().Update(0.0f);
    EXPECT_EQ(animation.mFrameNumber, 1.0f) << "the first update steps whatever the gate";
    Animation().Update(Engine::kFixedStep);
    EXPECT_EQ(animation.mFrameNumber, 1.0f) << "held: editor mode, not playing";

    engine->mEditorSystem->playing = true;
    Animation().Update(Engine::kFixedStep);
    EXPECT_EQ(animation.mFrameNumber, 2.0f);
    engine->mEditorSystem->paused = true;
    Animation().Update(Engine::kFixedStep);
    EXPECT_EQ(animation.mFrameNumber, 2.0f) << "paused";
    engine->mEditorSystem->step = true;
    Animation().Update(Engine::kFixedStep);
    EXPECT_EQ(animation.mFrameNumber, 3.0f) << "one step while paused";

    object.mActive = false;
    engine->mEditorSystem->paused = false;
    Animation().Update(Engine::kFixedStep);
    EXPECT_EQ(animation.mFrameNumber, 3.0f) << "inactive objects are not stepped";
}

TEST_F(AnimationTest, LoadedSceneShowsFirstFramesBeforePlaying)
{
    // The scene names the sheet and starts Walk, so frame 0 of Walk, the sheet's top-left quarter,
    // should show after loading.
    folder->Write("resource/scene/level.scene", R"({"Scene": [{"Name": "Hero", "Tag": "",
        "Prefab": "", "Components": {
        "Sprite": {"Texture Name": "sheet", "isAnimated": true},
        "SpriteAnimation": {"Anim Name": "hero.anim", "Start Seq": "Walk"}}}]})");
    engine->mFactory->ChangeScene("resource/scene/level.scene");
    // The factory's Update carries out the requested scene change; its messages are captured and
    // dropped.
    Printed([&] { engine->mFactory->Update(Engine::kFixedStep); });
    GameObject* hero = engine->mFactory->FindGameObjectByName("Hero");
    ASSERT_NE(hero, nullptr);
    // Frame 0 sits at u 0, so the x offset is 0; the y offset and the scale are the same as for
    // frame 1.
    EXPECT_EQ(hero->GetComponentGraphics()->mUVOffset, glm::vec2(0.0f, 0.5f));
    EXPECT_EQ(hero->GetComponentGraphics()->mUVScale, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(hero->GetComponentAnimation()->mFrameTimer, 0.0f) << "stepped with dt 0";
}

// The cases run in order on one component, so each sees what the one before left. An empty name
// chooses nothing silently, unknown data or sequences are reported, and a failed change keeps the
// sequence already playing.
TEST_F(AnimationTest, ChangeAnimStateReportsWhatIsMissingAndKeepsWhatPlays)
{
    SpriteAnimationComponent animation;
    struct Case {
        const char* data;
        const char* sequence;
        const char* printed;
        const char* playing;
    };
    const Case cases[] = {
        {"hero.anim", "", "", ""},
        {"none.anim", "Walk", "[Animation][ERROR] Animation Data does not exist.\n", ""},
        {"hero.anim", "Run", "[Animation][ERROR] Animation State does not exist:Run\n", ""},
        {"hero.anim", "Walk", "", "Walk"},
        {"hero.anim", "Jump", "[Animation][ERROR] Animation State does not exist:Jump\n", "Walk"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sequence);
        animation.mAnimName = test.data;
        EXPECT_EQ(Printed([&] { animation.ChangeAnimState(test.sequence); }), test.printed);
        EXPECT_EQ(animation.mCurrSeqName, test.playing);
    }
    // After the cases, the rate and the sequence pointer are Walk's, taken from the data store
    // entry itself.
    EXPECT_EQ(animation.mFPS, 10.0f);
    EXPECT_EQ(animation.mCurrentSequence,
              Animation().FindAnimationData("hero.anim")->FindSequence("Walk"));

    animation.mFrameNumber = 2.0f;
    animation.mFrameTimer = 0.05f;
    animation.mFPS = 5.0f;
    // Choosing the sequence already playing leaves the frame, the timer and the rate untouched,
    // and prints nothing.
    animation.ChangeAnimState("Walk");
    EXPECT_EQ(animation.mFrameNumber, 2.0f) << "the sequence already playing";
    EXPECT_EQ(animation.mFrameTimer, 0.05f);

    // Stop zeroes the frame and the timer only; Play also zeroes the frame and reloads the rate
    // from the sequence.
    animation.StopAnimation();
    EXPECT_EQ(animation.mFrameNumber, 0.0f);
    EXPECT_EQ(animation.mFrameTimer, 0.0f);
    EXPECT_EQ(animation.mFPS, 5.0f) << "Stop keeps the rate, so playback goes on";
    animation.mFrameNumber = 3.0f;
    animation.PlayAnimation();
    EXPECT_EQ(animation.mFrameNumber, 0.0f);
    EXPECT_EQ(animation.mFPS, 10.0f) << "Play takes the sequence's rate";
}

// Deserialize reads the data name, the start sequence and the texture name, and starts the start
// sequence. Serialize writes those keys plus Enabled, which is read back by nobody.
TEST_F(AnimationTest, ComponentJsonIsTheCurrentFormAndStartsItsSequence)
{
    SpriteAnimationComponent animation;
    animation.mEnabled = false;
    animation.Deserialize({{"Anim Name", "hero.anim"},
                           {"Start Seq", "Walk"},
                           {"Texture Name", "sheet"},
                           {"Enabled", false}});
    EXPECT_FALSE(animation.mEnabled) << "\"Enabled\" is not read";
    EXPECT_EQ(animation.mCurrSeqName, "Walk");

    nlohmann::json components;
    animation.Serialize(components);
    // The keys appear in alphabetical order because nlohmann::json keeps object keys sorted by
    // default.
    EXPECT_EQ(components.dump(), R"({"SpriteAnimation":{"Anim Name":"hero.anim","Enabled":false,)"
                                 R"("Start Seq":"Walk","Texture Name":"sheet"}})");
    // A component with a data name but no start sequence prints nothing when read.
    EXPECT_EQ(Printed([&] {
                  SpriteAnimationComponent().Deserialize({{"Anim Name", "hero.anim"}});
              }),
              "")
        << "without \"Start Seq\" nothing is chosen";
}

// In the older form, "hero.atlas" selects the data set "hero.anim", and the state "Walk01" plays
// as "Walk". The sequence's mFixedFrameTime of 12 overwrites the stored rate of Walk, but its
// empty frame list does not replace the stored frames. Swim is not added to hero.anim.
TEST_F(AnimationTest, OlderFormTakesItsRatesIntoTheStoreAndPlaysTheStrippedState)
{
    SpriteAnimationComponent animation;
    animation.Deserialize(nlohmann::json::parse(R"({
        "mAtlasName": "hero.atlas", "mCurrState": "Walk01", "Texture Name": "sheet",
        "mSequences": {"Walk": {"mFixedFrameTime": 12, "mFrames": []}, "Swim": {"FPS": 3}}})"));
    AnimationData& hero = *Animation().FindAnimationData("hero.anim");
    EXPECT_EQ(animation.mAnimName, "hero.anim");
    EXPECT_EQ(animation.mCurrSeqName, "Walk");
    EXPECT_EQ(animation.mCurrState, "Walk");
    EXPECT_EQ(animation.mTextureName, "") << "current-form keys are not read";
    EXPECT_EQ(hero.FindSequence("Walk")->fps, 12.0f);
    EXPECT_EQ(hero.FindSequence("Walk")->frames.size(), 4u) << "only the rate is taken";
    EXPECT_EQ(hero.FindSequence("Swim"), nullptr);
    EXPECT_EQ(animation.mFPS, 12.0f);

    SpriteAnimationComponent other;
    // An atlas name with no stored data set, "bat.atlas.old", creates "bat.anim" in the store. The
    // new set uses the data name as its atlas, a placeholder texture, and the older-form
    // sequences.
    other.Deserialize(nlohmann::json::parse(R"({"mAtlasName": "bat.atlas.old",
        "mSequences": {"Fly": {"FPS": 8, "Frames": [{"u": 1, "v": 2, "w": 3, "h": 4}]}}})"));
    AnimationData& bat = *Animation().FindAnimationData("bat.anim");
    EXPECT_EQ(bat.mAtlas, "bat.anim");
    EXPECT_EQ(bat.mTexture, "editor_no_texture");
    EXPECT_EQ(bat.FindSequence("Fly")->fps, 8.0f);
    EXPECT_EQ(bat.mFile, Animation().mAnimationFolder) << "saved into the animation folder";
    EXPECT_FALSE(other == animation) << "other texture and older-form names";
    EXPECT_TRUE(animation == animation);
}

TEST_F(AnimationTest, DataSetNamesThatWouldLeaveTheAnimationFolderAreNotWritten)
{
    // Names with a parent step, either kind of slash, or nothing at all are refused, and the name
    // is echoed in the message.
    for (const char* name : {"../escape.anim", "a/b.anim", "a\\b.anim", ""}) {
        AnimationData data;
        data.mName = name;
        data.mFile = Animation().mAnimationFolder;
        EXPECT_EQ(Printed([&] { data.Save(); }),
                  "[Animation Data][ERROR] Data Name is not a plain file name; not saved : " +
                      std::string(name) + "\n");
    }
    AnimationData plain;
    plain.mName = "plain.anim";
    plain.mFile = Animation().mAnimationFolder;
    plain.Save();
    // The plain name is written inside the animation folder, and nothing appears one level up.
    EXPECT_TRUE(std::filesystem::exists(folder->Path() / "resource/animation/plain.anim"));
    EXPECT_FALSE(std::filesystem::exists(folder->Path() / "resource/escape.anim"));
}

TEST(AnimationSequenceTest, RatesAndFramesBeyondTheFloatRangeAreReportedAndReadAsZero)
{
    // The scope names the file that the float warnings cite.
    const JsonFloatScope floatsFrom("resource/animation/huge.anim");
    AnimationSequence sequence;
    ::testing::internal::CaptureStderr();
    sequence.Deserialize(nlohmann::json::parse(
        R"({"mFixedFrameTime": 1e300, "Frames": [{"u": 1e39, "v": 2, "w": 3, "h": -1e39}]})"));
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(sequence.fps, 0.0f);
    ASSERT_EQ(sequence.frames.size(), 1u);
    EXPECT_EQ(sequence.frames[0].u, 0.0f);
    EXPECT_EQ(sequence.frames[0].v, 2.0f);
    EXPECT_EQ(sequence.frames[0].h, 0.0f);
    // Each out-of-range key is reported on stderr with the file name and the quoted key.
    for (const char* key : {"\"mFixedFrameTime\"", "\"u\"", "\"h\""})
        EXPECT_NE(warnings.find(std::string("resource/animation/huge.anim : ") + key),
                  std::string::npos)
            << key << "\n" << warnings;
}

} // namespace
} // namespace Vessin
