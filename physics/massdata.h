#pragma once

namespace Vessin {
namespace Physics {

// A body's mass properties. The solver and the integration read only the inverses.
struct MassData {
    MassData() = default;
    MassData(float mass, float inertia, float invMass, float invInertia)
        : mass(mass), inertia(inertia), inv_mass(invMass), inv_inertia(invInertia)
    {
    }
    // From the inverses, as scripts build it: a zero inverse gives a zero mass or inertia.
    MassData(float invMass, float invInertia);

    float mass = 1.0f;
    float inertia = 1.0f;
    float inv_mass = 1.0f;
    float inv_inertia = 1.0f;
};

} // namespace Physics
} // namespace Vessin
