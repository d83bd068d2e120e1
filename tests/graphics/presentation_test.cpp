/*
 * Checks how the graphics system presents its render targets, by reading back the window and the
 * targets. It covers the splash shown during Init, the clear colour of an empty frame and the 16:9
 * letterbox. It also covers which view and pixelated copy each playing and usepp setting shows,
 * the pixelate pass's block pattern, which targets a frame clears and draws, and the dropping of
 * debug drawings while the game view is shown. Helpers fill a target's colour texture with known
 * columns or noise, so a later read-back shows what the frame changed.
 */
#include "support/graphicsfixture.h"

#include "engine/math/vector3.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <algorithm>
#include <iostream>

namespace Vessin {
namespace {

// Counts the pixels of the image that do not have the colour expected at their place.
template <class Expected> int Mismatches(const Image& image, Expected expected)
{
    // `expected` is called for each pixel, so the expected colour may depend on position.
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!Near(image.At(x, y), expected(x, y)))
                ++wrong;
    return wrong;
}

// Fills a render target's colour texture: columns alternate between two colours.
void FillColumns(const Framebuffer& target, const Rgb& even, const Rgb& odd)
{
    // One RGBA texel for each of the kSize × kSize texels; the upload replaces the whole texture.
    std::vector<uint8_t> pixels(static_cast<size_t>(Framebuffer::kSize) * Framebuffer::kSize * 4);
    for (int y = 0; y < Framebuffer::kSize; ++y)
        for (int x = 0; x < Framebuffer::kSize; ++x) {
            // Column 0 is even, so the even colour is the leftmost.
            const Rgb& colour = x % 2 ? odd : even;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * Framebuffer::kSize + x) * 4];
            std::copy(colour.begin(), colour.end(), p);
            // Opaque, so the colour reaches the window unblended.
            p[3] = 255;
        }
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Framebuffer::kSize, Framebuffer::kSize, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Fills a render target with pixels that differ from each of their neighbours.
std::vector<uint8_t> FillNoise(const Framebuffer& target)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(Framebuffer::kSize) * Framebuffer::kSize * 4);
    // A fixed seed makes every call write and return the same bytes, which lets a second call
    // serve as the expected contents.
    uint32_t state = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Linear congruential step; the top byte becomes the channel, and every fourth byte is
        // alpha 255.
        state = state * 1664525u + 1013904223u;
        pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(state >> 24);
    }
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Framebuffer::kSize, Framebuffer::kSize, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

TEST_F(GraphicsTest, SplashCoversTheWindowAtOnce)
{
    // A 4 × 4 RGB image, every texel pure red, written with a 12-byte row stride.
    const uint8_t red[4 * 4 * 3] = {
        255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0,
        255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    ASSERT_TRUE(stbi_write_png(folder.Path("resource/textures/SplashScreen.png").c_str(), 4, 4, 3,
                               red, 12));
    OpenWindow(800, 600);
    StartGraphics();

    // Init presents the splash by itself, once, stretched over the whole 800 × 600 window, so
    // every pixel is red.
    ASSERT_EQ(platform.swapped.size(), 1u) << "the splash is shown during Init, once";
    const Image& splash = platform.swapped[0];
    ASSERT_EQ(splash.width, 800);
    ASSERT_EQ(splash.height, 600);
    EXPECT_EQ(Mismatches(splash, [](int, int) { return kRed; }), 0);
}

TEST_F(GraphicsTest, MissingSplashTextureIsReportedAndTheStartGoesOn)
{
    // An early-texture manifest listing no textures leaves no splash texture to show.
    folder.Write("config/early_texture.manifest", R"({"Textures": []})");
    OpenWindow();
    testing::internal::CaptureStderr();
    StartGraphics();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_NE(errors.find("No \"SplashScreen\" texture"), std::string::npos) << errors;
    // Nothing is presented, yet Init goes on: later shaders such as PP_pixelate are still loaded.
    EXPECT_TRUE(platform.swapped.empty());
    EXPECT_NE(graphics->mShaderManager.Find("PP_pixelate"), nullptr);
}

// An empty frame presents the clear colour of whichever target is shown.
TEST_F(GraphicsTest, EmptyFramePresentsTheClearColour)
{
    Start();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after Init";
    // All four combinations of view and pixelation must present nothing but the clear grey.
    for (bool playing : {false, true})
        for (bool usepp : {false, true}) {
            engine->mEditorSystem->playing = playing;
            graphics->usepp = usepp;
            graphics->Update(Engine::kFixedStep);
            const Image frame = ReadBackBuffer();
            EXPECT_EQ(Mismatches(frame, [](int, int) { return kClearGrey; }), 0)
                << "playing " << playing << ", usepp " << usepp;
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
}

struct LetterboxCase {
    int width;
    int height;
    // The image's rectangle in the window (x, y from the bottom-left, width, height).
    int x, y, w, h;
    // Full screen is asked for, which the test's display has no window manager to carry out: the
    // window keeps its size, and the picture must fit that size, not the screen's.
    bool fullScreenAsked = false;
};

void PrintTo(const LetterboxCase& c, std::ostream* out)
{
    *out << c.width << " x " << c.height;
}

class LetterboxTest : public GraphicsTest, public testing::WithParamInterface<LetterboxCase> {};

TEST_P(LetterboxTest, ImageKeepsSixteenByNineWithBlackBands)
{
    // One frame after start: grey inside the image's rectangle, black in the bands.
    const LetterboxCase c = GetParam();
    OpenWindow(c.width, c.height);
    if (c.fullScreenAsked) {
        // Full screen is asked for and the application system updated before graphics starts.
        engine->mApplicationSystem->SetFullScreen(true);
        engine->mApplicationSystem->Update(Engine::kFixedStep);
    }
    StartGraphics();
    graphics->Update(Engine::kFixedStep);
    const Image frame = ReadBackBuffer();
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    EXPECT_EQ(Mismatches(frame,
                         [&](int x, int y) {
                             bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                             return inside ? kClearGrey : kBlack;
                         }),
              0);
}

// For 1280 × 1024: 1280 × 9 / 16 = 720 high, (1024 − 720) / 2 = 152 from the bottom. For 1280 ×
// 400: 400 × 16 / 9 = 711.1, so 711 wide, and (1280 − 711) / 2 = 284.5, so 284 from the left. For
// 800 × 600: 450 high, 75 from the bottom.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         testing::Values(LetterboxCase{1280, 720, 0, 0, 1280, 720},
                                         // 5:4: a full-width band 720 high, centred.
                                         LetterboxCase{1280, 1024, 0, 152, 1280, 720},
                                         // Wider than 16:9: a full-height band 711 wide, centred.
                                         LetterboxCase{1280, 400, 284, 0, 711, 400},
                                         // 4:3, smaller than the 1280 x 720 screen.
                                         LetterboxCase{800, 600, 0, 75, 800, 450, true}),
                         [](const testing::TestParamInfo<LetterboxCase>& info) {
                             // Gives names such as "1280x720" and "800x600_FullScreenAsked".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.fullScreenAsked ? "_FullScreenAsked" : "");
                         });

// Which view is shown, plain or pixelated, follows the editor's playing flag and usepp.
TEST_F(GraphicsTest, PresentShowsTheViewThatPlayingAndUseppSelect)
{
    Start();
    struct Case {
        bool playing;
        bool usepp;
        std::vector<Rgb> colours;
    };
    // Two-texel blocks make each post image one colour: the colour of the even columns.
    const Case cases[] = {
        {false, false, {kRed, kBlue}},
        {false, true, {kRed}},
        {true, false, {kGreen, kYellow}},
        {true, true, {kGreen}},
    };
    // Blocks two texels wide and one high, so each block holds one even and one odd column.
    graphics->ppc.xfactor = 2.0f;
    graphics->ppc.yfactor = 1.0f;
    for (const Case& c : cases) {
        FillColumns(graphics->mSceneView, kRed, kBlue);
        FillColumns(graphics->mGameView, kGreen, kYellow);
        engine->mEditorSystem->playing = c.playing;
        graphics->usepp = c.usepp;
        graphics->RenderFrame(Engine::kFixedStep);
        const Image frame = ReadBackBuffer();
        for (const Rgb& colour : c.colours) {
            // Along row 360 each expected colour must show at least once: both columns without
            // pixelation, only the even colour with it.
            int count = 0;
            for (int x = 0; x < frame.width; ++x)
                count += Near(frame.At(x, 360), colour);
            EXPECT_GT(count, 0) << "playing " << c.playing << ", usepp " << c.usepp;
        }
        // The function returns the pixel's own colour when it matches any expected one and the
        // first otherwise, so only pixels matching none count.
        EXPECT_EQ(Mismatches(frame,
                             [&](int x, int y) {
                                 for (const Rgb& colour : c.colours)
                                     if (Near(frame.At(x, y), colour))
                                         return colour;
                                 return c.colours[0];
                             }),
                  0)
            << "playing " << c.playing << ", usepp " << c.usepp;
    }
}

// In game mode nothing can show the scene view, so its targets are made a pixel each: the frame
// still draws and presents the game view, plain and pixelated, as in the editor.
TEST_F(GraphicsTest, GameModeFramesPresentTheGameView)
{
    OpenWindow();
    // Game mode is set before StartGraphics so the targets are sized for it at start-up.
    engine->mIsGameMode = true;
    StartGraphics();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after Init";
    engine->mEditorSystem->playing = true;
    graphics->ppc.xfactor = 2.0f;
    graphics->ppc.yfactor = 1.0f;
    for (bool usepp : {false, true}) {
        graphics->usepp = usepp;
        graphics->Update(Engine::kFixedStep);
        // Update clears the shown target and presents it as plain grey.
        EXPECT_EQ(Mismatches(ReadBackBuffer(), [](int, int) { return kClearGrey; }), 0)
            << "usepp " << usepp;
        // RenderFrame then presents the columns just written into the game view.
        FillColumns(graphics->mGameView, kGreen, kYellow);
        graphics->RenderFrame(Engine::kFixedStep);
        const Image frame = ReadBackBuffer();
        // Two-texel blocks make the pixelated image the colour of the even columns.
        int yellow = 0;
        for (int x = 0; x < frame.width; ++x)
            yellow += Near(frame.At(x, 360), kYellow);
        EXPECT_EQ(yellow > 0, !usepp) << "usepp " << usepp;
        EXPECT_EQ(Mismatches(frame,
                             [&](int x, int y) {
                                 // Read as (matches yellow and usepp is off) ? yellow : green;
                                 // with pixelation every pixel must be green.
                                 return Near(frame.At(x, y), kYellow) && !usepp ? kYellow : kGreen;
                             }),
                  0)
            << "usepp " << usepp;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "usepp " << usepp;
    }
}

struct PixelateCase {
    float xfactor;
    float yfactor;
};

void PrintTo(const PixelateCase& c, std::ostream* out)
{
    *out << c.xfactor << ", " << c.yfactor;
}

class PixelateTest : public GraphicsTest, public testing::WithParamInterface<PixelateCase> {};

TEST_P(PixelateTest, FactorsOfOneOrLessLeaveTheImageUnchanged)
{
    Start();
    graphics->ppc.xfactor = GetParam().xfactor;
    graphics->ppc.yfactor = GetParam().yfactor;
    engine->mEditorSystem->playing = true;
    graphics->usepp = true;
    const std::vector<uint8_t> game = FillNoise(graphics->mGameView);
    graphics->RenderFrame(Engine::kFixedStep);
    // With either factor at 1 or less, including 0 and negative values, the pixelated copy equals
    // the source byte for byte.
    EXPECT_TRUE(ReadTarget(graphics->mGameViewPost).rgba == game);
}

INSTANTIATE_TEST_SUITE_P(Factors, PixelateTest,
                         testing::Values(PixelateCase{0.0f, 0.0f}, PixelateCase{1.0f, 1.0f},
                                         PixelateCase{-3.0f, -3.0f}, PixelateCase{1.0f, 0.0f}),
                         [](const testing::TestParamInfo<PixelateCase>& info) {
                             auto name = [](float f) {
                                 // For example −3 gives "minus3", so the case reads
                                 // "minus3_minus3".
                                 return (f < 0 ? "minus" : "") + std::to_string(int(std::abs(f)));
                             };
                             return name(info.param.xfactor) + "_" + name(info.param.yfactor);
                         });

TEST_F(GraphicsTest, PixelateFactorsMakeBlocksOfTheirFirstTexel)
{
    Start();
    graphics->ppc.xfactor = 4.0f;
    graphics->ppc.yfactor = 2.0f;
    graphics->usepp = true;
    const std::vector<uint8_t> scene = FillNoise(graphics->mSceneView);
    Image source;
    // The noise is wrapped as an image so it can be read with At.
    source.width = source.height = Framebuffer::kSize;
    source.rgba = scene;
    graphics->RenderFrame(Engine::kFixedStep);
    const Image post = ReadTarget(graphics->mSceneViewPost);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            wrong += post.At(x, y) != source.At(x / 4 * 4, y / 2 * 2);
    EXPECT_EQ(wrong, 0);
}

// A frame clears and draws only what the window shows: the view that playing selects and, while
// usepp is set, its pixelated copy. No editor window shows a target, so the others keep what
// they held.
TEST_F(GraphicsTest, OnlyTheShownTargetsAreClearedAndDrawn)
{
    Start();
    Framebuffer* const targets[] = {&graphics->mSceneView, &graphics->mSceneViewPost,
                                    &graphics->mGameView, &graphics->mGameViewPost};
    for (bool playing : {true, false})
        for (bool usepp : {false, true}) {
            for (Framebuffer* target : targets)
                FillNoise(*target);
            engine->mEditorSystem->playing = playing;
            graphics->usepp = usepp;
            graphics->Update(Engine::kFixedStep);
            // Index 2 and 3 are the game view and its copy, 0 and 1 the scene view and its copy.
            const Framebuffer* view = playing ? targets[2] : targets[0];
            const Framebuffer* post = playing ? targets[3] : targets[1];
            for (Framebuffer* target : targets) {
                const bool drawn = target == view || (usepp && target == post);
                const Image image = ReadTarget(*target);
                const int grey = Mismatches(image, [](int, int) { return kClearGrey; });
                // A drawn target must be all clear grey; for the others the check is made below.
                EXPECT_EQ(drawn ? grey : 0, 0) << "playing " << playing << ", usepp " << usepp
                                               << ", target " << (target - targets[0]);
                if (!drawn) {
                    // FillNoise writes the same noise again and returns it, so equality means the
                    // frame left this target untouched.
                    EXPECT_TRUE(image.rgba == FillNoise(*target)) << "a target not shown changed";
                }
            }
        }
}

// While the game view is shown, the debug drawings of the frame are dropped, not drawn later.
TEST_F(GraphicsTest, DebugDrawingsOfAGameViewFrameAreDropped)
{
    Start();
    DebugRenderer& debug = graphics->mDebugRenderer;
    engine->mEditorSystem->playing = true;
    // One shape for each batch: triangles, lines and a point.
    debug.AddDebugDrawAABBSolid2D({-4, -2, 0}, {4, 2, 0}, {1, 0, 0, 1});
    debug.AddDebugDrawAABB2D(Vector3(-3, -1, 0), Vector3(3, 1, 0), {0, 0, 1, 1});
    debug.AddDrawDebugPoint({0, 0, 0}, 40.0f, {0, 1, 0, 1});
    graphics->Update(Engine::kFixedStep);
    // The game-view frame empties every batch without drawing.
    EXPECT_EQ(debug.Triangles().Count() + debug.Lines().Count() + debug.Points().Count(), 0u);

    engine->mEditorSystem->playing = false;
    graphics->Update(Engine::kFixedStep);
    // The next scene frame shows only grey, so the dropped shapes were not carried over.
    EXPECT_EQ(Mismatches(ReadTarget(graphics->mSceneView), [](int, int) { return kClearGrey; }), 0);
}

} // namespace
} // namespace Vessin
