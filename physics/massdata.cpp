/*
 * Turns inverses back into mass and inertia: an inverse of 0.25 gives 4, and a zero inverse stays
 * zero instead of being divided by.
 */
#include "physics/massdata.h"

namespace Vessin {
namespace Physics {

MassData::MassData(float invMass, float invInertia)
    : mass(invMass == 0.0f ? 0.0f : 1.0f / invMass),
      inertia(invInertia == 0.0f ? 0.0f : 1.0f / invInertia), inv_mass(invMass),
      inv_inertia(invInertia)
{
}

} // namespace Physics
} // namespace Vessin
