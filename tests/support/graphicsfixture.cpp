/*
 * Supplies the helpers for graphics tests that draw into a real window. These are pixel readback
 * from the back buffer or a render target, a throwaway copy of the game folder, a platform that
 * records each frame before swapping, and a fixture that assembles and tears down engine systems.
 * A test calls Start, or OpenWindow then StartGraphics, draws, and then reads pixels. TearDown
 * calls Stop, which deletes what the fixture built and clears gEngine. The folder member is
 * declared before the engine, so its copy is the working directory before any engine code runs.
 */
#include "support/graphicsfixture.h"

#include "engine/events/eventmanager.h"
#include "engine/files/filesystem.h"
#include "engine/files/gamefolder.h"
#include "objects/factory.h"

#include <GL/glew.h>

#include <cstdlib>
#include <fstream>
#include <stdlib.h>

namespace Vessin {

namespace fs = std::filesystem;

bool Near(const std::array<uint8_t, 4>& pixel, const Rgb& colour, int tolerance)
{
    // Only the three colour channels are compared; alpha is ignored.
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - int(colour[c])) > tolerance)
            return false;
    return true;
}

std::array<uint8_t, 4> Image::At(int x, int y) const
{
    // Rows hold width pixels of 4 bytes each, so in a 4-wide image (x 1, y 2) starts at (2*4+1)*4
    // = 36; x and y must lie inside the image.
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

Image ReadPixels(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Alignment 1 makes GL write rows tightly packed, matching the width*4 layout that At assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

Image ReadBackBuffer()
{
    // Without an engine or platform the size stays 0 and an empty image comes back.
    int width = 0;
    int height = 0;
    if (gEngine && gEngine->mPlatform)
        gEngine->mPlatform->GetClientSize(width, height);
    // Framebuffer 0 is the default one, so GL_BACK names the window's back buffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return ReadPixels(width, height);
}

Image ReadTarget(const Framebuffer& target)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    Image image = ReadPixels(Framebuffer::kSize, Framebuffer::kSize);
    // Returns the read binding to the default framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

GameFolderCopy::GameFolderCopy()
{
    // mkdtemp replaces the trailing XXXXXX in place, which is why it gets the string's writable
    // buffer.
    std::string pattern = (fs::temp_directory_path() / "vessin_graphics_XXXXXX").string();
    mRoot = mkdtemp(pattern.data());
    mGame = mRoot / "game";
    fs::copy(VESSIN_GAME_DIR, mGame, fs::copy_options::recursive);
    // The copied temp folder is removed so each test starts without it.
    fs::remove_all(mGame / "temp");
    mPrevious = fs::current_path();
    // Open(".") runs after the directory change, so it opens the copy.
    fs::current_path(mGame);
    GameFolder::Open(".");
}

GameFolderCopy::~GameFolderCopy()
{
    // The old directory is restored before reopening so the game folder points back to it;
    // remove_all's error is swallowed so the destructor never throws.
    fs::current_path(mPrevious);
    GameFolder::Open(".");
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
}

void GameFolderCopy::Write(const std::string& relativePath, const std::string& text) const
{
    fs::path path = mGame / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void GameFolderCopy::Remove(const std::string& relativePath) const
{
    fs::remove(mGame / relativePath);
}

void ReadbackPlatform::SwapBuffers()
{
    // The back buffer is read before the real swap, because its contents are undefined once
    // swapped.
    swapped.push_back(ReadBackBuffer());
    SdlPlatform::SwapBuffers();
}

void GraphicsTest::OpenWindow(int width, int height)
{
    // The window size reaches the engine only through the game's config file, which must be
    // written before the engine starts.
    folder.Write("config/config.config", "{\"WindowWidth\": " + std::to_string(width) +
                                             ", \"WindowHeight\": " + std::to_string(height) +
                                             ", \"isMaximized\": false, \"isFullScreen\": false}");
    engine = std::make_unique<Engine>(platform, std::vector<std::string>{});
    // gEngine is set at once; ReadBackBuffer and other code reach the engine through it.
    gEngine = engine.get();
    engine->mEventManager = new EventManager();
    engine->mFileSystem = new FileSystem();
    engine->mApplicationSystem = new ApplicationSystem(platform, {});
    engine->mApplicationSystem->Init();
    ASSERT_TRUE(platform.HasWindow());
    engine->mEditorSystem = new EditorSystem();
    engine->mFactory = new Factory(engine.get());
    // One fixed-step update lets the application system read the window size, which must match
    // what was written.
    engine->mApplicationSystem->Update(Engine::kFixedStep);
    ASSERT_EQ(engine->mApplicationSystem->width, width);
    ASSERT_EQ(engine->mApplicationSystem->height, height);
}

void GraphicsTest::StartGraphics()
{
    engine->mFileSystem->Init();
    graphics = new GraphicsSystem(engine.get());
    engine->mGraphicsSystem = graphics;
    graphics->Init();
    ASSERT_TRUE(graphics->HasGL());
}

void GraphicsTest::Start()
{
    OpenWindow();
    StartGraphics();
}

void GraphicsTest::Stop()
{
    // A test may call Stop itself before TearDown; the null engine makes the second call do
    // nothing.
    if (!engine)
        return;
    if (graphics)
        graphics->Shutdown();
    delete graphics;
    graphics = nullptr;
    delete engine->mFactory;
    delete engine->mEditorSystem;
    delete engine->mFileSystem;
    delete engine->mEventManager;
    delete engine->mApplicationSystem;
    // Each system pointer is cleared so the engine holds none that were freed when it is reset.
    engine->mGraphicsSystem = nullptr;
    engine->mEditorSystem = nullptr;
    engine->mFactory = nullptr;
    engine->mFileSystem = nullptr;
    engine->mEventManager = nullptr;
    engine->mApplicationSystem = nullptr;
    engine.reset();
    gEngine = nullptr;
}

void GraphicsTest::TearDown()
{
    Stop();
}

} // namespace Vessin
