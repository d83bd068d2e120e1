/*
 * Turns world-space shapes into vertices for three batches: filled shapes push triangles, outlines
 * push pairs of line vertices and points push single sized vertices. Every shape ends in
 * AddTriangleVertex, AddLineVertex or AddPointVertex, and each of these flushes a full batch
 * through the editor camera before pushing. Callers therefore only flush or Discard at the end of
 * a frame. Circles step a vector by a fixed rotation rather than computing sine and cosine for
 * each point. DrawColliders walks the live scene's objects and outlines each rigid body's
 * collider.
 */
#include "graphics/debugrenderer.h"

#include "engine/engine.h"
#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"
#include "graphics/graphicssystem.h"
#include "objects/factory.h"
#include "physics/rigidbodycomponent.h"

#include <GL/glew.h>

#include <cmath>
#include <iostream>

namespace Vessin {

namespace {

// Just short of pi / 8: a circle's last point ends 0.000185 rad before its first.
constexpr float kCircleStep = 0.3926875f;
// Both DrawRing and the solid circle take this many steps of kCircleStep.
constexpr int kCircleSegments = 16;
// The planes a ring turns in, as the two axes it rotates.
constexpr int kPlaneXY = 0;
constexpr int kPlaneXZ = 1;
constexpr int kPlaneYZ = 2;
// Row p names the two components DrawRing rotates for plane p; the starting vector's third
// component passes through unchanged.
constexpr int kPlaneAxes[3][2] = {{0, 1}, {0, 2}, {1, 2}};

glm::vec3 ToVec3(const Math::Vector2D& v)
{
    return {v.x, v.y, v.z};
}

glm::vec3 ToVec3(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

// Returns 0 when the engine, its graphics system or the named shader is missing; a batch created
// with 0 keeps no projection location.
unsigned ShaderProgram(const char* name)
{
    if (!gEngine || !gEngine->mGraphicsSystem)
        return 0;
    const Shader* shader = gEngine->mGraphicsSystem->mShaderManager.Find(name);
    return shader ? shader->mProgram : 0;
}

} // namespace

// Only the triangle batch blends alpha, and only the point batch stores a size per vertex.
DebugRenderer::DebugRenderer()
    : mTriangles(kTriangleCapacity, GL_TRIANGLES, false, true),
      mLines(kLineCapacity, GL_LINES, false, false), mPoints(kPointCapacity, GL_POINTS, true, false)
{
}

void DebugRenderer::Init()
{
    std::cout << "[Graphics][Debug Render] Initializing!" << std::endl;
    mLineWidth = 10.0f;
    std::cout << "[Graphics][Debug Render] Initializing Debug Triangle Renderer!" << std::endl;
    mTriangles.CreateGL(ShaderProgram("DebugTriangle"));
    std::cout << "[Graphics][Debug Render] Initializing Debug Line Renderer!" << std::endl;
    mLines.CreateGL(ShaderProgram("DebugLine"));
    std::cout << "[Graphics][Debug Render] Initializing Debug Point Renderer!" << std::endl;
    mPoints.CreateGL(ShaderProgram("DebugPoint"));
}

void DebugRenderer::ReleaseGL()
{
    mTriangles.ReleaseGL();
    mLines.ReleaseGL();
    mPoints.ReleaseGL();
}

glm::mat4 DebugRenderer::EditorProjectionView() const
{
    if (!gEngine || !gEngine->mGraphicsSystem)
        return glm::mat4(1.0f);
    CameraComponent& camera = gEngine->mGraphicsSystem->mCameraSystem.mEditorCamera;
    return camera.GetProjectionMatrix() * camera.GetViewMatrix();
}

void DebugRenderer::FlushTriangles()
{
    mTriangles.Flush(EditorProjectionView());
}

void DebugRenderer::FlushLines()
{
    mLines.Flush(EditorProjectionView());
}

void DebugRenderer::FlushPoints()
{
    mPoints.Flush(EditorProjectionView());
}

void DebugRenderer::Discard()
{
    mTriangles.Discard();
    mLines.Discard();
    mPoints.Discard();
}

void DebugRenderer::AddTriangleVertex(const glm::vec3& position, const glm::vec4& colour)
{
    // The capacity of 1536 is a multiple of 3, and every caller pushes whole triangles, so a flush
    // always falls between triangles. Likewise the line capacity of 8192 is even and DrawSegment
    // pushes pairs.
    if (mTriangles.Full())
        FlushTriangles();
    mTriangles.Push(position, colour);
}

void DebugRenderer::AddLineVertex(const glm::vec3& position, const glm::vec4& colour)
{
    // Unlike the triangle batch, an overflow here prints a warning before the early flush.
    if (mLines.Full()) {
        std::cout << "[Graphics][Debug] Warning: Vertex Buffer Overflow. Consider using larger "
                     "buffer size."
                  << std::endl;
        FlushLines();
    }
    mLines.Push(position, colour);
}

void DebugRenderer::AddPointVertex(const glm::vec3& position, const glm::vec4& colour, float size)
{
    if (mPoints.Full()) {
        std::cout << "[Graphics][Debug] Warning: Vertex Buffer Overflow.\n\tConsider using larger "
                     "buffer size"
                  << std::endl;
        FlushPoints();
    }
    mPoints.Push(position, colour, size);
}

void DebugRenderer::AddDrawDebugPoint(const glm::vec3& position, float size,
                                      const glm::vec4& colour)
{
    AddPointVertex(position, colour, size);
}

void DebugRenderer::DrawSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour)
{
    AddLineVertex(a, colour);
    AddLineVertex(b, colour);
}

void DebugRenderer::AddDebugDrawLine(const Math::Vector2D& a, const Math::Vector2D& b,
                                     const glm::vec4& colour)
{
    DrawSegment(ToVec3(a), ToVec3(b), colour);
}

void DebugRenderer::DrawLine(const Vector3& a, const Vector3& b, const glm::vec4& colour)
{
    DrawSegment(ToVec3(a), ToVec3(b), colour);
}

void DebugRenderer::DrawRing(const glm::vec3& centre, const glm::vec3& first, int plane,
                             const glm::vec4& colour)
{
    // Each step applies the 2D rotation by kCircleStep to the two chosen components, and each
    // segment's end becomes the next segment's start.
    const float cosine = std::cos(kCircleStep);
    const float sine = std::sin(kCircleStep);
    const int a = kPlaneAxes[plane][0];
    const int b = kPlaneAxes[plane][1];
    glm::vec3 direction = first;
    for (int i = 0; i < kCircleSegments; ++i) {
        glm::vec3 next = direction;
        // For plane YZ starting at (0, 0, r), a is 1 and b is 2, so the first next is (0, -r·sine,
        // r·cosine).
        next[a] = direction[a] * cosine - direction[b] * sine;
        next[b] = direction[a] * sine + direction[b] * cosine;
        DrawSegment(centre + direction, centre + next, colour);
        direction = next;
    }
}

void DebugRenderer::DrawCircle(const glm::vec3& centre, float radius, const glm::vec4& colour)
{
    // The XY plane, with the first point on +x.
    DrawRing(centre, {radius, 0.0f, 0.0f}, kPlaneXY, colour);
}

void DebugRenderer::AddDebugDrawCircle2D(const Math::Vector2D& centre, float radius,
                                         const glm::vec4& colour)
{
    DrawCircle(ToVec3(centre), radius, colour);
}

void DebugRenderer::DrawCircle2D(const Vector3& centre, float radius, const glm::vec4& colour)
{
    DrawCircle(ToVec3(centre), radius, colour);
}

void DebugRenderer::AddDebugDrawSolidCircle2D(const glm::vec3& centre, float radius,
                                              const glm::vec4& colour)
{
    // The fill is the colour at half brightness with the same alpha, so the outline drawn
    // afterwards stands out against it.
    const glm::vec4 fill(colour.r * 0.5f, colour.g * 0.5f, colour.b * 0.5f, colour.a);
    const float cosine = std::cos(kCircleStep);
    const float sine = std::sin(kCircleStep);
    glm::vec3 direction(radius, 0.0f, 0.0f);
    for (int i = 0; i < kCircleSegments; ++i) {
        const glm::vec3 next(direction.x * cosine - direction.y * sine,
                             direction.x * sine + direction.y * cosine, 0.0f);
        // Each fan triangle is the centre and two neighbouring rim points, in that order, which
        // winds counterclockwise for a positive radius.
        AddTriangleVertex(centre, fill);
        AddTriangleVertex(centre + direction, fill);
        AddTriangleVertex(centre + next, fill);
        direction = next;
    }
    DrawCircle(centre, radius, colour);
}

void DebugRenderer::AddDebugDrawSphere(const glm::vec3& centre, float radius,
                                       const glm::vec4& colour)
{
    // Three great circles (XY, XZ, YZ), then 16 slices parallel to XY.
    DrawCircle(centre, radius, colour);
    DrawRing(centre, {radius, 0.0f, 0.0f}, kPlaneXZ, colour);
    DrawRing(centre, {0.0f, 0.0f, radius}, kPlaneYZ, colour);
    for (int k = 0; k < 16; ++k) {
        // Heights start at -radius and rise by radius / 8, so k = 15 reaches 7/8 of the radius and
        // k = 0 gives a ring of radius 0. For radius 8, the slice at height 4 has radius sqrt(64 -
        // 16) ≈ 6.93, and fmax keeps rounding from passing a negative value to sqrt.
        const float height = -radius + static_cast<float>(k) * radius / 8.0f;
        const float ring = std::sqrt(std::fmax(radius * radius - height * height, 0.0f));
        DrawCircle(centre + glm::vec3(0.0f, 0.0f, height), ring, colour);
    }
}

void DebugRenderer::DrawBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& colour)
{
    // Only max's x and y shape the other corners; DrawColliders passes max with the same z as min.
    const glm::vec3 corners[4] = {min, {max.x, min.y, min.z}, max, {min.x, max.y, min.z}};
    for (int i = 0; i < 4; ++i)
        DrawSegment(corners[i], corners[(i + 1) % 4], colour);
}

void DebugRenderer::AddDebugDrawAABB2D(const Vector3& min, const Vector3& max,
                                       const glm::vec4& colour)
{
    DrawBox(ToVec3(min), ToVec3(max), colour);
}

void DebugRenderer::AddDebugDrawAABBSolid2D(const glm::vec3& min, const glm::vec3& max,
                                            const glm::vec4& colour)
{
    const glm::vec3 right(max.x, min.y, min.z);
    const glm::vec3 top(min.x, max.y, min.z);
    // Two triangles, min-right-max and min-max-top, share the diagonal from min to max.
    for (const glm::vec3& corner : {min, right, max, min, max, top})
        AddTriangleVertex(corner, colour);
}

void DebugRenderer::AddDebugDrawAABB3D(const glm::vec3& min, const glm::vec3& max,
                                       const glm::vec4& colour)
{
    // Corner i takes max on the axes whose bit is set (x 1, y 2, z 4); an edge joins two corners
    // that differ in one bit.
    auto corner = [&](int i) {
        return glm::vec3(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
    };
    // An edge is drawn only from the end whose bit is clear, so each edge appears once: 8 corners
    // × 3 bits, halved, gives 12.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit))
                DrawSegment(corner(i), corner(i | bit), colour);
}

void DebugRenderer::OrientedCorners(const glm::vec3& centre, const glm::vec3& size, float angle,
                                    glm::vec3 corners[4]) const
{
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    auto turned = [&](float x, float y) {
        return glm::vec3(x * cosine - y * sine, x * sine + y * cosine, 0.0f);
    };
    // a and b are the half-size vectors (+x, +y) and (+x, -y) after the turn. With angle 0 and
    // size (2, 4), the corners around the centre are (1, 2), (1, -2), (-1, -2) and (-1, 2).
    const glm::vec3 a = turned(size.x / 2.0f, size.y / 2.0f);
    const glm::vec3 b = turned(size.x / 2.0f, -size.y / 2.0f);
    corners[0] = centre + a;
    corners[1] = centre + b;
    corners[2] = centre - a;
    corners[3] = centre - b;
}

void DebugRenderer::AddDebugDrawOBB2D(const glm::vec3& centre, const glm::vec3& size, float angle,
                                      const glm::vec4& colour)
{
    glm::vec3 corners[4];
    OrientedCorners(centre, size, angle, corners);
    for (int i = 0; i < 4; ++i)
        DrawSegment(corners[i], corners[(i + 1) % 4], colour);
}

void DebugRenderer::AddDebugDrawOBBSolid2D(const glm::vec3& centre, const glm::vec3& size,
                                           float angle, const glm::vec4& colour)
{
    glm::vec3 p[4];
    OrientedCorners(centre, size, angle, p);
    // Two triangles split along the diagonal from corner 2 to corner 0. At angle 0 with size (2,
    // 4), the first triangle is (-1, -2), (1, -2), (1, 2), counterclockwise.
    for (const glm::vec3& corner : {p[2], p[1], p[0], p[2], p[0], p[3]})
        AddTriangleVertex(corner, colour);
}

void DebugRenderer::DrawColliders(const glm::vec4& colour)
{
    if (!gEngine || !gEngine->mFactory)
        return;
    ObjectHolder& objects = gEngine->mFactory->GetLiveScene().GetObjectHolder();
    // Ids run from 0 to Size() - 1; an id with a null or inactive object, or with no rigid body,
    // is skipped.
    for (std::size_t id = 0; id < objects.Size(); ++id) {
        GameObject* object = objects.Get(static_cast<int32_t>(id));
        if (!object || !object->mActive)
            continue;
        RigidbodyComponent* body = object->GetComponentRigidbody();
        if (!body || body->mCollisionMode == Physics::SLEEP)
            continue;
        const TransformComponent& collider = body->colliderTransform;
        const glm::vec3 p = collider.position;
        const RigidbodyComponent::Bounds bounds = body->GetColliderBounds();
        // The collider bounds supply x and y, and the box lies flat at the collider's z.
        const glm::vec3 min(bounds.min.x, bounds.min.y, p.z);
        const glm::vec3 max(bounds.max.x, bounds.max.y, p.z);
        // The bounds are pushed in mBoundsColor before the collider shape in the given colour.
        if (mDrawBounds)
            DrawBox(min, max, mBoundsColor);
        switch (body->mCollider) {
        case Physics::AABB:
            DrawBox(min, max, colour);
            break;
        case Physics::CIRCLE:
            DrawCircle(p, body->GetBoundingRadius(), colour);
            break;
        case Physics::POINT:
            AddPointVertex(p, colour, 0.1f);
            break;
        case Physics::LINE:
            // A horizontal segment width_scale long, centred on the collider position.
            DrawSegment({p.x - body->width_scale / 2.0f, p.y, p.z},
                        {p.x + body->width_scale / 2.0f, p.y, p.z}, colour);
            break;
        case Physics::OBB:
            // The rotation about z is in degrees: dividing by 180 and multiplying by about pi
            // gives radians, so 90 becomes about 1.5708.
            AddDebugDrawOBB2D(p, collider.scale, collider.rotation.z / 180.0f * 3.1415925f, colour);
            break;
        }
    }
}

} // namespace Vessin
