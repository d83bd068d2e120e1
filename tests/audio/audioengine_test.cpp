/*
 * Tests, through a running engine in editor mode, that a scene change and the editor's stop both
 * empty the effects group and the looping list. It also checks that the stored BGM volume survives
 * the stop. The fixture writes one sound into the resource folder before the engine starts.
 */
#include "audio/audiosystem.h"
#include "editor/editorevents.h"
#include "editor/editorsystem.h"
#include "engine/enginefixture.h"
#include "objects/factory.h"
#include "objects/scenetestfolder.h"
#include "soundfixtures.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

// The engine's own audio system, started by the engine on the fake platform (which has no
// sound output) over a resource folder holding one sound.
class AudioEngineTest : public EngineFixture {
protected:
    void SetUp() override
    {
        // The sound is written before EngineFixture::SetUp so that the engine's start-up loads it
        // into the sound table.
        folder.Write("resource/sounds/beep.wav", MakeWav(4800, 0.5f));
        commandLine = {"--editor"};
        ::testing::internal::CaptureStdout();
        // Start-up output is captured and discarded to keep it out of the test log.
        EngineFixture::SetUp();
        ::testing::internal::GetCapturedStdout();
        audio = engine->mAudioSystem;
    }

    int EffectChannels()
    {
        int count = -1;
        // The mixer's result is returned from the lambda. If the query never writes count, the -1
        // is returned as it was.
        audio->mSystem->Access([&](Mixer& mixer) {
            return mixer.GetNumChannels(audio->mChannelGroups[AudioSystem::SFX], count);
        });
        return count;
    }

    SceneTestFolder folder;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioEngineTest, SceneChangesAndTheEditorsStopSilenceEverything)
{
    ASSERT_TRUE(audio->mSystem->IsSilent());
    ASSERT_EQ(audio->SoundTable.count("beep"), 1u);
    // Looping indices start at 0 and grow by one for each looping play.
    EXPECT_EQ(audio->PlaySound("beep", true), 0);
    EXPECT_EQ(audio->PlaySound("beep", true), 1);

    engine->mFactory->ChangeScene("resource/scene/none.scene");
    EXPECT_EQ(EffectChannels(), 0);
    // The scene change emptied the looping list, so numbering starts again at 0.
    EXPECT_EQ(audio->PlaySound("beep", true), 0) << "the looping list was emptied";

    audio->SetBGMVolume(0.3f);
    // Sent through the editor's event manager, so the audio system is reached the same way the
    // engine reaches it.
    engine->mEditorSystem->eventManager->Dispatch(EditorStop{});
    EXPECT_EQ(EffectChannels(), 0);
    EXPECT_TRUE(audio->LoopingChannels.empty());
    EXPECT_FLOAT_EQ(audio->GetBGMVolume(), 0.3f);
}

} // namespace
} // namespace Vessin
