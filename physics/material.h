#pragma once

namespace Vessin {
namespace Physics {

// A body's surface: how it bounces and rubs, and the density its mass is computed from.
struct Material {
    Material() = default;
    Material(float restitution, float density, float staticFriction, float dynamicFriction)
        : restitution(restitution), density(density), static_friction(staticFriction),
          dynamic_friction(dynamicFriction)
    {
    }

    float restitution = 1.0f;
    float density = 1.0f;
    float static_friction = 0.0f;
    float dynamic_friction = 0.0f;
};

} // namespace Physics
} // namespace Vessin
