#include "physics/collision.h"

#include "objects/transformcomponent.h"
#include "physics/livebodies.h"
#include "physics/rigidbodycomponent.h"

#include <array>

namespace Vessin {
namespace Collision {

namespace {

using Math::Vector2D;

// A collider box: its corners in the order the clipping relies on, its two face axes and the
// position of its object's own transform (the collider's centre when the object has none).
struct Box {
    std::array<Vector2D, 4> corners;
    std::array<Vector2D, 2> axes;
    Vector2D position;
};

Box MakeBox(const RigidbodyComponent& body, int32_t id)
{
    const Math::Matrix3x3 m = body.GetColliderMatrix();
    Box box{{Vector2D(-0.5f, -0.5f, 1.0f), Vector2D(-0.5f, 0.5f, 1.0f), Vector2D(0.5f, -0.5f, 1.0f),
             Vector2D(0.5f, 0.5f, 1.0f)},
            {Vector2D(1.0f, 0.0f, 0.0f), Vector2D(0.0f, 1.0f, 0.0f)},
            {}};
    for (Vector2D& corner : box.corners)
        corner.ApplyMatrix(m);
    for (Vector2D& axis : box.axes)
        axis.Rotate(body.colliderTransform.rotation.z);
    const TransformComponent* transform = Physics::LiveTransform(id);
    const glm::vec3& p = transform ? transform->position : body.colliderTransform.position;
    box.position = Vector2D(p.x, p.y, p.z);
    return box;
}

struct Interval {
    float min;
    float max;
};

Interval Project(const Box& box, const Vector2D& axis)
{
    Interval interval{box.corners[0] * axis, box.corners[0] * axis};
    for (const Vector2D& corner : box.corners) {
        const float d = corner * axis;
        interval.min = d < interval.min ? d : interval.min;
        interval.max = d > interval.max ? d : interval.max;
    }
    return interval;
}

// Among the box's axes in the order +u, -u, +v, -v, the one most opposed to n.
Vector2D MostOpposedFace(const Box& box, const Vector2D& n)
{
    const Vector2D candidates[] = {box.axes[0], -box.axes[0], box.axes[1], -box.axes[1]};
    Vector2D best = candidates[0];
    for (const Vector2D& candidate : candidates)
        if (candidate * n < best * n)
            best = candidate;
    return best;
}

// Appends the incident corners that lie between the reference box's sides along the face and on
// or behind its face along n; returns how many.
int ClipIncident(Manifold& m, const Box& reference, const Box& incident, const Vector2D& n)
{
    const Vector2D t = n.GetNormal();
    Vector2D sidePlus, sideMinus;
    for (const Vector2D& corner : reference.corners)
        ((corner - reference.position) * t > 0.0f ? sidePlus : sideMinus) = corner;
    Vector2D face;
    for (const Vector2D& corner : reference.corners)
        if ((corner - reference.position) * n > 0.0f) {
            face = corner;
            break;
        }
    int added = 0;
    for (const Vector2D& corner : incident.corners) {
        if ((corner - sidePlus) * t > 0.0f || (corner - sideMinus) * (-t) > 0.0f)
            continue;
        if (!((corner - face) * n > 0.0f)) {
            m.contactPoints.push_back(corner);
            ++added;
        }
    }
    return added;
}

} // namespace

bool OBBvsOBB(Manifold& m)
{
    RigidbodyComponent* bodyA = Physics::LiveBody(m.a);
    RigidbodyComponent* bodyB = Physics::LiveBody(m.b);
    if (!bodyA || !bodyB)
        return false;
    const Box a = MakeBox(*bodyA, m.a);
    const Box b = MakeBox(*bodyB, m.b);

    // Step 1: separating axes uA, vA, uB, vB; the smallest overlap wins, ties to the earlier.
    const Vector2D axes[] = {a.axes[0], a.axes[1], b.axes[0], b.axes[1]};
    int best = -1;
    float bestOverlap = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const Interval ia = Project(a, axes[k]);
        const Interval ib = Project(b, axes[k]);
        if (ib.max < ia.min || ia.max < ib.min)
            return false;
        const float overlap = ia.max <= ib.max ? ia.max - ib.min : ib.max - ia.min;
        if (best < 0 || overlap < bestOverlap) {
            best = k;
            bestOverlap = overlap;
        }
    }
    m.penetration = bestOverlap;

    // Step 2: the reference box owns the chosen axis; n points from it to the incident box.
    const bool referenceIsA = best < 2;
    const Box& reference = referenceIsA ? a : b;
    const Box& incident = referenceIsA ? b : a;
    const Vector2D n =
        (incident.position - reference.position) * axes[best] > 0.0f ? axes[best] : -axes[best];
    const Vector2D face = MostOpposedFace(incident, n);
    m.normal = referenceIsA ? n : face;
    m.normal2 = referenceIsA ? face : n;

    // Step 3: the incident corners clipped to the reference face are the contact points.
    return ClipIncident(m, reference, incident, n) > 0;
}

} // namespace Collision
} // namespace Vessin
