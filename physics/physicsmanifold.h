#pragma once
#include "physics/manifold.h"

namespace Vessin {

// The solver's operations on the manifold of one colliding pair. The bodies are the first rigid
// bodies of the live scene's objects `a` and `b`; their centres are the objects' own transform
// positions. A missing body (or transform) is reported on the standard output and the pair is
// left alone.
namespace PhysicsManifold {

// The collision test of the pair's two shapes; false when a body is missing.
bool Solve(Collision::Manifold& m);
// Mixes restitution (the smaller) and frictions (the mean); a contact point slower than gravity
// can make in one step is resting and gets no bounce.
void Initialize(Collision::Manifold& m, float dt);
// One normal and one friction impulse, the same at every contact point, between two awake bodies;
// when neither can move (static and kinematic bodies have infinite mass) the pair's dynamic bodies
// are stopped instead.
void ApplyImpulse(Collision::Manifold& m);
// Stops the pair's dynamic bodies; a kinematic body keeps its velocity.
void InfiniteMassCorrection(Collision::Manifold& m);
// Moves two awake bodies apart by a share of the penetration beyond the slop, by inverse mass;
// only dynamic bodies move.
void PositionalCorrection(Collision::Manifold& m);

} // namespace PhysicsManifold
} // namespace Vessin
