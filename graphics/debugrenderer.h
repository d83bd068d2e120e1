#pragma once
#include "graphics/debugbatch.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Vessin {

class Vector3;
namespace Math {
class Vector2D;
}

// Immediate-mode debug drawing in world coordinates: shapes collect in three fixed-capacity batches
// (triangles, lines, points) until the debug pass draws them through the editor camera into the
// scene view. A full batch is drawn at once into whatever target is bound, so no vertex is lost.
// A renderer owns GL objects only after Init; one without them draws nothing and needs no context.
class DebugRenderer {
public:
    static constexpr uint32_t kTriangleCapacity = 1536;
    static constexpr uint32_t kLineCapacity = 8192;
    static constexpr uint32_t kPointCapacity = 512;

    DebugRenderer();
    ~DebugRenderer() = default;
    DebugRenderer(const DebugRenderer&) = delete;
    DebugRenderer& operator=(const DebugRenderer&) = delete;

    // Creates the batches' GL objects from the three debug shaders; line width 10.
    void Init();
    // Deletes the GL objects while the context is still current.
    void ReleaseGL();

    void AddDrawDebugPoint(const glm::vec3& position, float size, const glm::vec4& colour);
    void AddDebugDrawLine(const Math::Vector2D& a, const Math::Vector2D& b,
                          const glm::vec4& colour);
    void DrawLine(const Vector3& a, const Vector3& b, const glm::vec4& colour);
    void AddDebugDrawCircle2D(const Math::Vector2D& centre, float radius, const glm::vec4& colour);
    void DrawCircle2D(const Vector3& centre, float radius, const glm::vec4& colour);
    // A 16-triangle fan at half the colour's brightness, outlined in the colour.
    void AddDebugDrawSolidCircle2D(const glm::vec3& centre, float radius, const glm::vec4& colour);
    void AddDebugDrawSphere(const glm::vec3& centre, float radius, const glm::vec4& colour);
    void AddDebugDrawAABB2D(const Vector3& min, const Vector3& max, const glm::vec4& colour);
    void AddDebugDrawAABBSolid2D(const glm::vec3& min, const glm::vec3& max,
                                 const glm::vec4& colour);
    // The 12 edges of the box.
    void AddDebugDrawAABB3D(const glm::vec3& min, const glm::vec3& max, const glm::vec4& colour);
    // The rectangle of size (x, y) turned by the angle in radians, in the centre's z plane.
    void AddDebugDrawOBB2D(const glm::vec3& centre, const glm::vec3& size, float angle,
                           const glm::vec4& colour);
    void AddDebugDrawOBBSolid2D(const glm::vec3& centre, const glm::vec3& size, float angle,
                                const glm::vec4& colour);
    void AddDebugDrawOBB3D(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec4&)
    {
    }

    // 16 segments in the plane z = centre.z, starting at centre + (radius, 0, 0).
    void DrawCircle(const glm::vec3& centre, float radius, const glm::vec4& colour);
    // The outline min, (max.x, min.y), max, (min.x, max.y) in min's z plane.
    void DrawBox(const glm::vec3& min, const glm::vec3& max, const glm::vec4& colour);
    void DrawSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour);
    // The outline of every active rigid body's collider in the live scene (and its bounds when
    // mDrawBounds is set); sleeping bodies are skipped.
    void DrawColliders(const glm::vec4& colour);

    void FlushTriangles();
    void FlushLines();
    void FlushPoints();
    // Empties the three batches without drawing: a frame that does not show the scene view.
    void Discard();

    // The bytes of the three batches' arrays (see Lua::KeepsBytes).
    std::size_t KeptBytes() const
    {
        return mTriangles.KeptBytes() + mLines.KeptBytes() + mPoints.KeptBytes();
    }

    const DebugBatch& Triangles() const { return mTriangles; }
    const DebugBatch& Lines() const { return mLines; }
    const DebugBatch& Points() const { return mPoints; }

    bool mDrawColliders = false;
    bool mDrawBounds = false;
    glm::vec4 mColliderColor{1.0f, 0.0f, 0.0f, 0.5f};
    glm::vec4 mBoundsColor{0.0f, 0.0f, 1.0f, 1.0f};
    float mLineWidth = 1.0f;

private:
    void AddTriangleVertex(const glm::vec3& position, const glm::vec4& colour);
    void AddLineVertex(const glm::vec3& position, const glm::vec4& colour);
    void AddPointVertex(const glm::vec3& position, const glm::vec4& colour, float size);
    // A 16-segment circle from centre + first, turning first about the axis given by the plane.
    void DrawRing(const glm::vec3& centre, const glm::vec3& first, int plane,
                  const glm::vec4& colour);
    // The four corners of the turned rectangle, each at the centre's z.
    void OrientedCorners(const glm::vec3& centre, const glm::vec3& size, float angle,
                         glm::vec3 corners[4]) const;
    // Projection times view of the editor camera; identity while there is no graphics system.
    glm::mat4 EditorProjectionView() const;

    DebugBatch mTriangles;
    DebugBatch mLines;
    DebugBatch mPoints;
};

} // namespace Vessin
