/*
 * Runs the engine's pass loop against the factory's live scene. It checks which behaviours receive
 * PausedUpdate, in what order and how often, and that Clone without a target scene puts the copy
 * in the live scene. The fixture drives a pass of an exact length by setting the time system's
 * measured and frame seconds before calling RunPass.
 */
#include "tests/engine/enginefixture.h"

#include "engine/timesystem.h"
#include "objects/factory.h"
#include "objects/scene.h"
#include "scripting/scriptsystem.h"

#include <string>
#include <vector>

namespace Vessin {
namespace {

// A behaviour that writes its name into a shared log when it gets PausedUpdate.
class RecordingBehavior : public IBehavior {
public:
    // The log is held by pointer, so it must outlive the behaviour; in these tests both live in
    // the same test body.
    RecordingBehavior(std::vector<std::string>& log, std::string name) : mLog(&log)
    {
        Name = std::move(name);
    }
    IComponent* Clone() const override { return nullptr; }
    COMPONENT_TYPES GetType() const override { return SCRIPT; }
    void PausedUpdate(float dt) override
    {
        mLog->push_back(Name);
        lastDt = dt;
    }
    float lastDt = 0.0f;

private:
    std::vector<std::string>* mLog;
};

class LiveScene : public EngineFixture {
protected:
    Scene& Live() { return engine->mFactory->GetLiveScene(); }

    GameObject& Create() { return *Live().GetObjectHolder().Get(Live().CreateGameObject()); }

    // One pass that takes exactly one step.
    void Step()
    {
        // Both clocks are set to one fixed step, so the pass runs exactly one step.
        engine->mTimeSystem->mMeasuredSeconds = Engine::kFixedStep;
        engine->mTimeSystem->mFrameSeconds = Engine::kFixedStep;
        engine->RunPass();
    }

    std::vector<std::string> log;
};

TEST_F(LiveScene, FactoryOwnsTwoUnnamedScenes)
{
    EXPECT_EQ(Live().GetName(), "");
    EXPECT_EQ(engine->mFactory->GetPrefabScene().GetName(), "");
    EXPECT_NE(&Live(), &engine->mFactory->GetPrefabScene());
}

TEST_F(LiveScene, PausedUpdateReachesActiveObjectsInSlotOrder)
{
    RecordingBehavior a1(log, "a1"), a2(log, "a2"), b1(log, "b1"), c1(log, "c1");
    GameObject& a = Create();
    GameObject& b = Create();
    GameObject& c = Create();
    // Attached in another order than the slots, to show the sweep follows the slots.
    c.AttachBehavior(&c1);
    a.AttachBehavior(&a1);
    b.AttachBehavior(&b1);
    a.AttachBehavior(&a2);
    // B is inactive, so b1 must not be called.
    b.mActive = false;

    Step();
    EXPECT_TRUE(log.empty()) << "scripts are not running yet";

    engine->mScriptSystem->scriptsRunning = true;
    Step();
    // Slot order is a, b, c with b skipped; a's two behaviours run in the order they were
    // attached.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "c1"}));
    EXPECT_FLOAT_EQ(a1.lastDt, Engine::kFixedStep);

    // A pass that takes several steps still sweeps once.
    log.clear();
    // This covers three steps and a little more time, yet each active behaviour gets one
    // PausedUpdate: three entries, not nine.
    engine->mTimeSystem->mMeasuredSeconds = 3 * Engine::kFixedStep + 0.001f;
    engine->RunPass();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(LiveScene, CloneGoesIntoTheLiveScene)
{
    Scene& prefabs = engine->mFactory->GetPrefabScene();
    GameObject& source = *prefabs.GetObjectHolder().Get(prefabs.CreateGameObject());
    source.SetName("Crate");
    source.AddComponent<TransformComponent>();

    // No scene is given, so the copy goes to the live scene although its source lives in the
    // prefab scene.
    GameObject* copy = source.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mScene, &Live());
    EXPECT_EQ(copy->mName, "Crate");
    EXPECT_EQ(copy->GetComponentTransform()->mOwnerScene, &Live());
    EXPECT_EQ(Live().GetCreatedObjects(), std::vector<GameObject*>{copy});
    EXPECT_EQ(source.GetComponentTransform()->mOwnerScene, &prefabs);
}

} // namespace
} // namespace Vessin
