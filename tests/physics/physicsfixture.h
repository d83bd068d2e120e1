#pragma once
#include "editor/editorsystem.h"
#include "engine/engine.h"
#include "engine/math/vector2d.h"
#include "objects/factory.h"
#include "objects/gameobject.h"
#include "objects/ibehavior.h"
#include "objects/scene.h"
#include "physics/physicssystem.h"
#include "physics/rigidbodycomponent.h"
#include "platform/fakeplatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Vessin {

// The parts of an engine that physics reaches through gEngine: the factory's live scene, the
// editor's simulation flags and the physics system, without a window or the other systems.
class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_unique<Engine>(platform, std::vector<std::string>{});
        gEngine = engine.get();
        engine->mFactory = new Factory(engine.get());
        engine->mEditorSystem = new EditorSystem();
        engine->mPhysicsSystem = new PhysicsSystem();
        engine->mPhysicsSystem->Init();
    }

    void TearDown() override
    {
        delete engine->mPhysicsSystem;
        delete engine->mEditorSystem;
        delete engine->mFactory;
        engine.reset();
        gEngine = nullptr;
    }

    Scene& Live() { return engine->mFactory->GetLiveScene(); }
    PhysicsSystem& Physics() { return *engine->mPhysicsSystem; }

    // A new live object with a transform at the pose and a body of the shape whose collider is
    // that pose, as a physics update leaves a box of angle 0 or an oriented box.
    RigidbodyComponent& AddBody(Physics::Collider collider, Math::Vector2D position,
                                Math::Vector2D size, float angle = 0.0f)
    {
        GameObject& object = *Live().GetObjectHolder().Get(Live().CreateGameObject());
        TransformComponent& transform = *object.AddComponent<TransformComponent>();
        transform.position = {position.x, position.y, position.z};
        transform.scale = {size.x, size.y, size.z};
        transform.rotation.z = angle;
        RigidbodyComponent& body = *object.AddComponent<RigidbodyComponent>();
        body.mCollider = collider;
        body.colliderTransform = transform;
        return body;
    }

    GameObject& Owner(const RigidbodyComponent& body) { return *body.GetOwner(); }

    // Opens the simulation gate as a playing game does.
    void Play() { engine->mEditorSystem->playing = true; }

    FakePlatform platform;
    std::unique_ptr<Engine> engine;
};

// A script stand-in that passes every contact hook it gets, by its name, to Heard.
class ContactListener : public IBehavior {
public:
    IComponent* Clone() const override { return nullptr; }
    COMPONENT_TYPES GetType() const override { return SCRIPT; }
    void onCollisionEnter2D(GameObject* o, float, Collision::Manifold* m) override
    {
        Heard("CollisionEnter", o, m);
    }
    void onCollisionStay2D(GameObject* o, float, Collision::Manifold* m) override
    {
        Heard("CollisionStay", o, m);
    }
    void onCollisionExit2D(GameObject* o, float, Collision::Manifold* m) override
    {
        Heard("CollisionExit", o, m);
    }
    void onTriggerEnter2D(GameObject* o, float, Collision::Manifold* m) override
    {
        Heard("TriggerEnter", o, m);
    }
    void onTriggerStay2D(GameObject* o, float, Collision::Manifold* m) override
    {
        Heard("TriggerStay", o, m);
    }
    void onTriggerExit2D(GameObject* o, float, Collision::Manifold* m) override
    {
        Heard("TriggerExit", o, m);
    }

protected:
    virtual void Heard(const char* hook, GameObject* owner, Collision::Manifold* m) = 0;
};

// Writes every contact hook it gets into a shared log as "<name> <hook> <a>-<b>".
class ContactLog : public ContactListener {
public:
    ContactLog(std::vector<std::string>& log, std::string name) : mLog(&log)
    {
        Name = std::move(name);
    }

    // Runs inside every hook, after the entry is written.
    std::function<void(GameObject&, Collision::Manifold&)> action;

private:
    void Heard(const char* hook, GameObject* owner, Collision::Manifold* m) override
    {
        std::ostringstream entry;
        entry << Name << " " << hook << " " << m->a << "-" << m->b;
        mLog->push_back(entry.str());
        if (action)
            action(*owner, *m);
    }
    std::vector<std::string>* mLog;
};

inline void ExpectNear(const Math::Vector2D& actual, const Math::Vector2D& expected,
                       float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace Vessin
