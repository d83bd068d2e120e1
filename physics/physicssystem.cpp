#include "physics/physicssystem.h"

namespace Vessin {

void PhysicsSystem::Init() {}

void PhysicsSystem::Update(float) {}

} // namespace Vessin
