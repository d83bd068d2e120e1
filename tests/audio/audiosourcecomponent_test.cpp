/*
 * A single test of the audio source component. Serialize writes only its Enabled flag under "Audio
 * Source", Deserialize drops keys it does not know, and Clone copies the flag, the owner scene and
 * the owner id into a new object.
 */
#include "audio/audiosourcecomponent.h"
#include "objects/gameobject.h"
#include "objects/scene.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

TEST(AudioSourceComponentTest, SavesLoadsAndClonesOnlyItsEnabledFlag)
{
    Scene scene("");
    GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
    AudioSourceComponent* source = object.AddComponent<AudioSourceComponent>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetType(), 11);

    // Both flag values are tried, so a default value cannot pass by accident.
    for (bool enabled : {true, false}) {
        source->SetEnabled(enabled);
        nlohmann::json components = nlohmann::json::object();
        source->Serialize(components);
        EXPECT_EQ(components, nlohmann::json({{"Audio Source", {{"Enabled", enabled}}}}));

        AudioSourceComponent loaded;
        // The unknown "Volume" key must not appear when the loaded component is written back out.
        loaded.Deserialize({{"Enabled", enabled}, {"Volume", 3}});
        EXPECT_EQ(loaded.IsEnabled(), enabled);
        nlohmann::json written = nlohmann::json::object();
        loaded.Serialize(written);
        EXPECT_EQ(written.at("Audio Source"), nlohmann::json({{"Enabled", enabled}}))
            << "keys of its own are not kept";

        // Clone returns the base type and is cast back. It must be a different object that keeps
        // the source's scene and owner id.
        auto* copy = static_cast<AudioSourceComponent*>(source->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->IsEnabled(), enabled);
        EXPECT_EQ(copy->mOwnerScene, &scene);
        EXPECT_EQ(copy->mOwnerID, source->mOwnerID);
    }
}

} // namespace
} // namespace Vessin
