/*
 * Checks the debug renderer in two ways. Without a GL context, each drawing call is checked for
 * how many vertices it puts in the triangle, line and point batches, where those vertices lie,
 * which colours they carry and what happens when a batch fills up. With a graphics system started
 * by the fixture, the debug pass is drawn for real and pixels are read back. Those tests check
 * three things: drawings reach the scene view only, a full batch is drawn at once into the bound
 * target, and a shader manifest that reuses the debug programs' names leaves the batches drawing
 * as before.
 */
#include "support/graphicsfixture.h"

#include "engine/math/vector2d.h"
#include "engine/math/vector3.h"
#include "graphics/debugrenderer.h"
#include "objects/factory.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// Opaque white is the colour of most shapes here, so a read-back pixel or a batch colour can be
// compared against it exactly.
constexpr glm::vec4 kWhiteColour{1.0f, 1.0f, 1.0f, 1.0f};

// Compares each component within 1e-4; `where` names the vertex in the failure message.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& where)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << where;
}

// Copies the positions in batch order, so a line batch reads as start, end, start, end and a
// triangle batch as three vertices per triangle.
std::vector<glm::vec3> Positions(const DebugBatch& batch)
{
    std::vector<glm::vec3> positions;
    for (uint32_t i = 0; i < batch.Count(); ++i)
        positions.push_back(batch.Position(i));
    return positions;
}

// Renderers made without Init own no GL objects: shapes collect and flushes only empty them.
TEST(DebugRenderer, ShapesAddTheirVerticesToTheirBatches)
{
    // Expected counts are vertices, not shapes, one count per batch.
    struct Case {
        std::string name;
        std::function<void(DebugRenderer&)> draw;
        uint32_t triangles;
        uint32_t lines;
        uint32_t points;
    };
    const glm::vec3 origin(0.0f);
    // A line takes 2 vertices. The circle outline takes 32, which is 16 segments. The solid circle
    // adds a 48-vertex fan (16 triangles) to that outline. The sphere takes 19 × 32 line vertices
    // and the box outline 8 (4 edges). The solid box takes 6 (2 triangles) and the 3D box 24 (12
    // edges). The 3D oriented box with all-zero arguments is expected to add nothing.
    const std::vector<Case> cases = {
        {"point", [&](DebugRenderer& d) { d.AddDrawDebugPoint(origin, 4.0f, kWhiteColour); }, 0, 0,
         1},
        {"line",
         [](DebugRenderer& d) {
             d.AddDebugDrawLine(Math::Vector2D(0, 0), Math::Vector2D(1, 1), kWhiteColour);
         },
         0, 2, 0},
        {"circle", [](DebugRenderer& d) { d.DrawCircle2D(Vector3(0, 0, 0), 1.0f, kWhiteColour); },
         0, 32, 0},
        {"solid circle",
         [&](DebugRenderer& d) { d.AddDebugDrawSolidCircle2D(origin, 1.0f, kWhiteColour); }, 48, 32,
         0},
        {"sphere", [&](DebugRenderer& d) { d.AddDebugDrawSphere(origin, 1.0f, kWhiteColour); }, 0,
         19 * 32, 0},
        {"box 2D",
         [](DebugRenderer& d) {
             d.AddDebugDrawAABB2D(Vector3(0, 0, 0), Vector3(1, 1, 0), kWhiteColour);
         },
         0, 8, 0},
        {"solid box 2D",
         [&](DebugRenderer& d) { d.AddDebugDrawAABBSolid2D(origin, glm::vec3(1), kWhiteColour); },
         6, 0, 0},
        {"box 3D",
         [&](DebugRenderer& d) { d.AddDebugDrawAABB3D(origin, glm::vec3(1), kWhiteColour); }, 0, 24,
         0},
        {"solid oriented box",
         [&](DebugRenderer& d) {
             d.AddDebugDrawOBBSolid2D(origin, glm::vec3(1), 0.3f, kWhiteColour);
         },
         6, 0, 0},
        {"oriented box 3D",
         [&](DebugRenderer& d) { d.AddDebugDrawOBB3D(origin, origin, origin, kWhiteColour); }, 0, 0,
         0},
    };
    for (const Case& c : cases) {
        DebugRenderer debug;
        c.draw(debug);
        EXPECT_EQ(debug.Triangles().Count(), c.triangles) << c.name;
        EXPECT_EQ(debug.Lines().Count(), c.lines) << c.name;
        EXPECT_EQ(debug.Points().Count(), c.points) << c.name;
        // Each flush must empty its own batch, so after all three every count is zero.
        debug.FlushTriangles();
        debug.FlushLines();
        debug.FlushPoints();
        EXPECT_EQ(debug.Triangles().Count() + debug.Lines().Count() + debug.Points().Count(), 0u)
            << c.name;
    }
}

TEST(DebugRenderer, CircleStartsOnTheXAxisAndEndsJustShortOfIt)
{
    DebugRenderer debug;
    // A circle of radius 1 around (0, 0, 2), lying in the plane z = 2.
    debug.DrawCircle({0.0f, 0.0f, 2.0f}, 1.0f, kWhiteColour);
    const std::vector<glm::vec3> lines = Positions(debug.Lines());
    // 32 vertices are 16 segments of two ends each.
    ASSERT_EQ(lines.size(), 32u);
    // The first vertex is the centre plus the radius along +x: (0 + 1, 0, 2).
    ExpectNear(lines.front(), {1.0f, 0.0f, 2.0f}, "first");
    // Each segment starts where the last one ended.
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2)
        ExpectNear(lines[i + 1], lines[i], "joint " + std::to_string(i));
    // The last end lies close to (1, 0) but just below the x axis, so the outline stops short of
    // the first point rather than repeating it.
    const glm::vec3 last = lines.back();
    EXPECT_NEAR(last.x, 1.0f, 1e-4f);
    EXPECT_NEAR(last.y, -0.000185f, 2e-5f);
    EXPECT_FLOAT_EQ(last.z, 2.0f);
    // Every vertex, ends and joints alike, is at distance 1 from the centre in the xy plane.
    for (const glm::vec3& p : lines)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 1e-4f);
}

TEST(DebugRenderer, SolidCircleFillsAtHalfBrightnessAndOutlinesInTheColour)
{
    DebugRenderer debug;
    debug.AddDebugDrawSolidCircle2D({3.0f, 0.0f, 0.0f}, 2.0f, kWhiteColour);
    const DebugBatch& fill = debug.Triangles();
    for (uint32_t i = 0; i < fill.Count(); ++i)
        EXPECT_EQ(fill.Colour(i), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)) << i;
    // The fan starts at the centre; its first rim point is the centre plus the radius along x: 3 +
    // 2 = 5.
    ExpectNear(fill.Position(0), {3.0f, 0.0f, 0.0f}, "fan centre");
    ExpectNear(fill.Position(1), {5.0f, 0.0f, 0.0f}, "first rim point");
    // Only the outline keeps the colour as given.
    EXPECT_EQ(debug.Lines().Colour(0), kWhiteColour);
}

// The corners of a turned rectangle stay in the plane of its centre.
TEST(DebugRenderer, OrientedBoxAtNinetyDegrees)
{
    DebugRenderer debug;
    const float quarterTurn = 3.1415927f / 2.0f;
    // Centre (1, 2, 3), size (4, 2, 9), quarter turn. The half extents 2 and 1 swap axes, so x
    // spans 1 ± 1 and y spans 2 ± 2. Every corner keeps the centre's z of 3, and the size's z of 9
    // plays no part.
    debug.AddDebugDrawOBB2D({1.0f, 2.0f, 3.0f}, {4.0f, 2.0f, 9.0f}, quarterTurn, kWhiteColour);
    // Corners in outline order: top-left, top-right, bottom-right, bottom-left after the turn.
    const std::vector<glm::vec3> corners = {{0, 4, 3}, {2, 4, 3}, {2, 0, 3}, {0, 0, 3}};
    const std::vector<glm::vec3> lines = Positions(debug.Lines());
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(lines[2 * i], corners[i], "segment start " + std::to_string(i));
        // Segment i runs from corner i to corner i + 1, and the last one wraps back to corner 0.
        ExpectNear(lines[2 * i + 1], corners[(i + 1) % 4], "segment end " + std::to_string(i));
    }

    // The line batch keeps its 8 vertices; the triangle batch was empty, so its positions are the
    // solid box alone.
    debug.AddDebugDrawOBBSolid2D({1.0f, 2.0f, 3.0f}, {4.0f, 2.0f, 9.0f}, quarterTurn, kWhiteColour);
    const std::vector<glm::vec3> triangles = Positions(debug.Triangles());
    // The solid box is two triangles, (2, 1, 0) and (2, 0, 3), sharing the diagonal from corner 2
    // to corner 0.
    const std::vector<int> order = {2, 1, 0, 2, 0, 3};
    ASSERT_EQ(triangles.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        ExpectNear(triangles[i], corners[static_cast<std::size_t>(order[i])],
                   "triangle vertex " + std::to_string(i));
}

TEST(DebugRenderer, FullBatchIsDrawnFirstWithItsWarningOnce)
{
    // Each case names a shape that feeds one batch, the accessor for that batch and the exact text
    // that batch prints on overflow; the triangle batch prints nothing.
    struct Case {
        std::string name;
        std::function<void(DebugRenderer&)> add;
        std::function<const DebugBatch&(const DebugRenderer&)> batch;
        std::string warning;
    };
    const glm::vec3 at(7.0f, 8.0f, 9.0f);
    const std::vector<Case> cases = {
        {"lines", [&](DebugRenderer& d) { d.DrawSegment(at, at, kWhiteColour); },
         &DebugRenderer::Lines,
         "[Graphics][Debug] Warning: Vertex Buffer Overflow. Consider using larger buffer size.\n"},
        {"points", [&](DebugRenderer& d) { d.AddDrawDebugPoint(at, 1.0f, kWhiteColour); },
         &DebugRenderer::Points,
         "[Graphics][Debug] Warning: Vertex Buffer Overflow.\n\tConsider using larger buffer "
         "size\n"},
        {"triangles", [&](DebugRenderer& d) { d.AddDebugDrawAABBSolid2D(at, at, kWhiteColour); },
         &DebugRenderer::Triangles, ""},
    };
    for (const Case& c : cases) {
        DebugRenderer debug;
        const DebugBatch& batch = c.batch(debug);
        ::testing::internal::CaptureStdout();
        // Filling exactly to capacity prints nothing: the warning belongs to the add that does not
        // fit, not to a full batch.
        while (batch.Count() < batch.Capacity())
            c.add(debug);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.name;
        ::testing::internal::CaptureStdout();
        // The add that does not fit draws and empties the full batch, prints the warning once and
        // starts the new batch with its own vertices. That is between 1 and 6 vertices here, the
        // first at `at`.
        c.add(debug);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.warning) << c.name;
        EXPECT_GE(batch.Count(), 1u) << c.name;
        EXPECT_LE(batch.Count(), 6u) << c.name;
        ExpectNear(batch.Position(0), at, c.name);
    }
}

// The debug pass draws into the scene view only, through the editor camera.
class DebugPassTest : public GraphicsTest {
protected:
    // Start gives a window and a started graphics system from the fixture.
    void SetUp() override { Start(); }

    // The renderer that each graphics Update draws and then flushes.
    DebugRenderer& Debug() { return graphics->mDebugRenderer; }

    // A thick white cross over the whole image through the editor camera at the origin.
    void AddCross()
    {
        Debug().DrawSegment({-100.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, kWhiteColour);
        Debug().DrawSegment({0.0f, -100.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, kWhiteColour);
    }

    // Sets which view the frame shows, runs one graphics Update and requires no GL error. It
    // returns the window's back buffer as drawn by that frame.
    Image Frame(bool playing)
    {
        engine->mEditorSystem->playing = playing;
        graphics->Update(Engine::kFixedStep);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadBackBuffer();
    }
};

TEST_F(DebugPassTest, LinesReachTheSceneViewAndNotTheGameView)
{
    AddCross();
    const Image scene = Frame(false);
    // The centre of the 1280 × 720 window lies on both arms of the cross; (640, 100) lies on the
    // vertical arm only.
    EXPECT_TRUE(Near(scene.At(640, 360), kWhite)) << int(scene.At(640, 360)[0]);
    EXPECT_TRUE(Near(scene.At(640, 100), kWhite));
    // The scene frame drew and flushed the lines.
    EXPECT_EQ(Debug().Lines().Count(), 0u);

    AddCross();
    const Image game = Frame(true);
    // In the game view neither pixel comes within 8 of white.
    EXPECT_FALSE(Near(game.At(640, 360), kWhite, 8));
    EXPECT_FALSE(Near(game.At(640, 100), kWhite, 8));
}

TEST_F(DebugPassTest, OverflowDrawsTheFullBatchIntoTheBoundTarget)
{
    // Drawing goes straight into the window here: default framebuffer, full viewport, cleared to
    // black, no depth test, and 10-pixel lines so single pixels can be checked.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1280, 720);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(10.0f);
    AddCross();
    const glm::vec3 off(1000.0f, 1000.0f, 0.0f);
    // Degenerate segments far outside the view fill the batch without putting pixels on the image.
    while (!Debug().Lines().Full())
        Debug().DrawSegment(off, off, kWhiteColour);
    ::testing::internal::CaptureStdout();
    // This segment does not fit, so the full batch, cross included, is drawn into the bound
    // framebuffer now rather than at the next frame.
    Debug().DrawSegment(off, off, kWhiteColour);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Vertex Buffer Overflow"),
              std::string::npos);
    // Both ends of the segment that did not fit start the new batch.
    EXPECT_EQ(Debug().Lines().Count(), 2u);
    // No frame has run, so any white pixel comes from the overflow draw; (100, 100) is off both
    // arms and stays black.
    const Image window = ReadBackBuffer();
    EXPECT_TRUE(Near(window.At(640, 360), kWhite));
    EXPECT_TRUE(Near(window.At(100, 360), kWhite));
    EXPECT_TRUE(Near(window.At(100, 100), kBlack));
}

// A manifest with the game's own "Default", which draws red, and entries that take the debug
// programs' names: those are refused, and the batches keep the programs they took at start-up.
class DebugPassUnderManifestTest : public DebugPassTest {
protected:
    void SetUp() override
    {
        // A fragment shader that outputs red whatever the vertex colour.
        folder.Write("resource/shader/red.frag.glsl",
                     "#version 330 core\nout vec4 fragColor;\n"
                     "void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n");
        // "Default" points to the red shader; the three other entries reuse the debug programs'
        // names and should be refused.
        folder.Write("config/shader.manifest", R"({"Shader": [
            {"Name": "Default", "VS": "default.vert.glsl", "FS": "red.frag.glsl"},
            {"Name": "DebugLine", "VS": "default.vert.glsl", "FS": "greyscale.frag.glsl"},
            {"Name": "DebugPoint", "VS": "default.vert.glsl", "FS": "greyscale.frag.glsl"},
            {"Name": "DebugTriangle", "VS": "default.vert.glsl", "FS": "greyscale.frag.glsl"}]})");
        Start();
    }
};

TEST_F(DebugPassUnderManifestTest, EveryBatchStillDraws)
{
    // Requires that the manifest did replace Default, so a batch that drew with Default would show
    // red.
    ASSERT_EQ(graphics->mShaderManager.Find("Default")->mFragmentPath,
              "resource/shader/red.frag.glsl");
    const glm::vec3 origin(0.0f);
    struct Case {
        const char* name;
        std::function<void(DebugRenderer&)> add;
        Rgb colour;
    } cases[] = {
        {"lines", [this](DebugRenderer&) { AddCross(); }, kWhite},
        {"points",
         [&](DebugRenderer& d) {
             d.AddDrawDebugPoint(origin, 64.0f, {1.0f, 0.0f, 0.0f, 1.0f});
         },
         kRed},
        {"triangles",
         [](DebugRenderer& d) {
             // A solid blue box far larger than the view, covering the centre pixel.
             d.AddDebugDrawAABBSolid2D({-100.0f, -100.0f, 0.0f}, {100.0f, 100.0f, 0.0f},
                                       {0.0f, 0.0f, 1.0f, 1.0f});
         },
         kBlue},
    };
    // Each case adds its shapes and draws one scene frame. The centre pixel must show the vertex
    // colour: white lines and a blue box would come out red under Default.
    for (const Case& c : cases) {
        c.add(Debug());
        const Image scene = Frame(false);
        EXPECT_TRUE(Near(scene.At(640, 360), c.colour)) << c.name;
    }
}

} // namespace
} // namespace Vessin
