// The bowl scene as bodies of an engine scene: what the physics benchmark steps and the tests of
// the broad phase replay.
#pragma once
#include "bench/bowlscene.h"
#include "objects/gameobject.h"
#include "objects/scene.h"
#include "objects/transformcomponent.h"
#include "physics/physicssystem.h"
#include "physics/rigidbodycomponent.h"

namespace BowlScene {

// A new object of the scene with a transform of that pose and a body of that shape.
inline Vessin::RigidbodyComponent& AddBody(Vessin::Scene& scene, Vessin::Physics::Collider collider,
                                           float x, float y, float width, float height,
                                           float degrees)
{
    Vessin::GameObject& object = *scene.GetObjectHolder().Get(scene.CreateGameObject());
    Vessin::TransformComponent& transform = *object.AddComponent<Vessin::TransformComponent>();
    transform.position = glm::vec3(x, y, 0.0f);
    transform.scale = glm::vec3(width, height, 1.0f);
    transform.rotation.z = degrees;
    Vessin::RigidbodyComponent& body = *object.AddComponent<Vessin::RigidbodyComponent>();
    body.mCollider = collider;
    return body;
}

// Empties the scene and fills it with the bowl's walls and pieces; sets the physics' gravity.
inline void Build(Vessin::Scene& scene, Vessin::PhysicsSystem& physics, int bodies)
{
    using namespace Vessin;
    scene.GetObjectHolder().Clear();
    scene.ClearComponents();
    for (const Wall& wall : Walls(bodies)) {
        RigidbodyComponent& body =
            AddBody(scene, Physics::OBB, wall.x, wall.y, wall.width, wall.height, wall.degrees);
        body.mBodyType = Physics::STATIC;
        body.ComputeMass();
    }
    for (const Piece& piece : Pieces(bodies)) {
        RigidbodyComponent& body = AddBody(scene, piece.box ? Physics::AABB : Physics::CIRCLE,
                                           piece.x, piece.y, 1.0f, 1.0f, 0.0f);
        body.bUseGravity = true;
        body.mMaterial.restitution = 0.2f;
        body.ComputeMass();
    }
    physics.Set_Gravity(Math::Vector2D(0.0f, kGravity));
}

} // namespace BowlScene
