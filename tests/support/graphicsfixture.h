#pragma once
#include "editor/editorsystem.h"
#include "engine/applicationsystem.h"
#include "engine/engine.h"
#include "graphics/graphicssystem.h"
#include "platform/sdlplatform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vessin {

using Rgb = std::array<uint8_t, 3>;

constexpr Rgb kBlack{0, 0, 0};
// The render targets' clear colour (0.2, 0.2, 0.2).
constexpr Rgb kClearGrey{51, 51, 51};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};

// True when each colour channel of the pixel is within the tolerance of the colour's.
bool Near(const std::array<uint8_t, 4>& pixel, const Rgb& colour, int tolerance = 1);

// Pixels read back from GL: RGBA rows, bottom row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    std::array<uint8_t, 4> At(int x, int y) const;
};

// The lines must appear in this order in the text.
inline void ExpectInOrder(const std::string& text, const std::vector<std::string>& pieces)
{
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece << "\n" << text;
        at = found + piece.size();
    }
}

// The pixels of the bound read framebuffer's colour buffer.
Image ReadPixels(int width, int height);
// The window's back buffer, as drawn so far.
Image ReadBackBuffer();
// The colour texture of a render target.
Image ReadTarget(const Framebuffer& target);

// A temporary copy of the shipped game folder, made the working directory while it lives.
class GameFolderCopy {
public:
    GameFolderCopy();
    ~GameFolderCopy();
    GameFolderCopy(const GameFolderCopy&) = delete;
    GameFolderCopy& operator=(const GameFolderCopy&) = delete;

    // Writes a file under the folder, creating its folders.
    void Write(const std::string& relativePath, const std::string& text) const;
    void Remove(const std::string& relativePath) const;
    std::filesystem::path Path(const std::string& relativePath) const
    {
        return mGame / relativePath;
    }

private:
    std::filesystem::path mRoot;
    std::filesystem::path mGame;
    std::filesystem::path mPrevious;
};

// The real platform, keeping a copy of the back buffer before every swap.
class ReadbackPlatform : public SdlPlatform {
public:
    void SwapBuffers() override;

    std::vector<Image> swapped;
};

// A real window and GL context with the engine parts the renderer reaches, in a copy of the game.
class GraphicsTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Opens the window with the client size (config/config.config) and reads its size once.
    void OpenWindow(int width = 1280, int height = 720);
    // Scans the resource folder, then builds the graphics system and runs its Init.
    void StartGraphics();
    // Both, at the default size.
    void Start();
    // Shuts the graphics system down and deletes what the fixture built.
    void Stop();

    GameFolderCopy folder;
    ReadbackPlatform platform;
    std::unique_ptr<Engine> engine;
    GraphicsSystem* graphics = nullptr;
};

} // namespace Vessin
