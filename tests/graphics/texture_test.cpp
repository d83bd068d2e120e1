/*
 * Tests for the texture manager. Each test writes PNG files into the test's game folder with
 * stb_image_write, loads them by key, and reads level 0 back from OpenGL with glGetTexImage to
 * compare it with the source rows in reverse order. The tests cover what reaches stdout, stderr
 * and the engine log; which file keeps a key and how references are counted when a key repeats;
 * the order of failure reports against the startup lines; the early texture manifest; mipmap
 * building on a filter change; and file create, rename and delete events.
 */
#include "support/graphicsfixture.h"

#include "engine/events/eventmanager.h"
#include "engine/events/filesystemevents.h"
#include "engine/files/directorynode.h"
#include "engine/files/filesystem.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <fstream>
#include <sstream>

namespace Vessin {
namespace {

// Pixels of the given size and channel count, each byte different from its neighbours.
std::vector<uint8_t> Pattern(int width, int height, int channels)
{
    // The product is formed in int before widening; test images are only a few pixels, e.g. 5 * 3
    // * 4 = 60 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * channels));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    return pixels;
}

void WritePng(const std::filesystem::path& path, int width, int height, int channels,
              const std::vector<uint8_t>& pixels)
{
    // The writer opens the file directly, so the missing folders are created first.
    std::filesystem::create_directories(path.parent_path());
    // The stride is width * channels, so rows are tightly packed. A failing ASSERT inside a helper
    // returns only from the helper, not from the test.
    ASSERT_TRUE(
        stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels));
}

void WriteSolidPng(const std::filesystem::path& path, uint8_t red, uint8_t green, uint8_t blue)
{
    // This is a 2 x 2 RGB image: four identical pixels in twelve bytes.
    WritePng(path, 2, 2, 3,
             {red, green, blue, red, green, blue, red, green, blue, red, green, blue});
}

// The texture's level 0 as stored, rows bottom-up, in the given format.
std::vector<uint8_t> ReadTexture(const Texture& texture, GLenum format, int channels)
{
    // The buffer is sized for tightly packed rows, which the pack alignment below must match.
    std::vector<uint8_t> pixels(static_cast<size_t>(texture.mWidth * texture.mHeight * channels));
    glBindTexture(GL_TEXTURE_2D, texture.mTexture);
    // The default pack alignment of 4 would pad a 15-byte row (5 RGB pixels) to 16 bytes, overrun
    // the buffer and shift every later row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The caller passes a format that matches the channel count, so GL returns the stored bytes
    // without conversion.
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    // Unbinding keeps later GL calls in the test from acting on this texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// The file's rows in the opposite order: textures hold the bottom row first.
std::vector<uint8_t> Flipped(const std::vector<uint8_t>& pixels, int width, int height,
                             int channels)
{
    std::vector<uint8_t> flipped(pixels.size());
    // This is the byte length of one row; width 3 with 3 channels gives 9.
    const size_t row = static_cast<size_t>(width * channels);
    // Row y goes to row height - 1 - y, so with height 2, row 0 lands in row 1.
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[static_cast<size_t>(y) * row], row,
                    &flipped[static_cast<size_t>(height - 1 - y) * row]);
    return flipped;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // The whole file is read into one string for substring searches.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The keys of the load failures printed, in the order printed.
std::vector<std::string> FailedKeys(const std::string& output)
{
    // Each failure report carries a line with this prefix followed by the key, as the
    // unreadable-image test checks.
    const std::string marker = "TEXTURE MANAGER : Key: ";
    std::vector<std::string> keys;
    // The body moves 'at' past the marker, so the next search starts after the key just taken.
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at)) {
        at += marker.size();
        // The key runs up to the next newline; without one, find returns npos and substr takes the
        // rest of the output.
        keys.push_back(output.substr(at, output.find('\n', at) - at));
    }
    return keys;
}

// Where the line starts in the output; fails the test when it is not there.
size_t LineAt(const std::string& output, const std::string& line)
{
    // This is non-fatal, so the test goes on; a missing line yields npos, which compares greater
    // than any position.
    const size_t at = output.find(line);
    EXPECT_NE(at, std::string::npos) << line << " in\n" << output;
    return at;
}

GLint LevelWidth(const Texture& texture, int level)
{
    // The starting value of -1 tells a query that wrote nothing apart from a reported width of 0.
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, texture.mTexture);
    // GL reports width 0 for a level that holds no image.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

TEST_F(GraphicsTest, UploadsRgbAndRgbaImagesOfAnyWidthRowForRow)
{
    struct Case {
        int width;
        int height;
        int channels;
        GLenum format;
    };
    // Rows of 9 and 15 bytes are not a multiple of four.
    const Case cases[] = {
        {5, 3, 4, GL_RGBA}, {3, 2, 3, GL_RGB}, {5, 5, 3, GL_RGB}, {4, 4, 3, GL_RGB}};
    Start();
    for (const Case& c : cases) {
        // The name is, for example, "5x3_4" and serves as both the key and the file name.
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
                                 std::to_string(c.channels);
        const std::vector<uint8_t> pixels = Pattern(c.width, c.height, c.channels);
        WritePng(folder.Path("resource/test/" + name + ".png"), c.width, c.height, c.channels,
                 pixels);

        Texture* texture = graphics->mTextureManager.Load(name, "resource/test/" + name + ".png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->mWidth, c.width) << name;
        EXPECT_EQ(texture->mHeight, c.height) << name;
        EXPECT_EQ(texture->mChannels, c.channels) << name;
        // Loaded textures are marked flipped, which is why the readback is compared with Flipped
        // rows.
        EXPECT_TRUE(texture->mFlipped) << name;
        EXPECT_EQ(texture->mKey, name);
        // The readback format matches the channel count of each case: GL_RGBA for 4, GL_RGB for 3.
        EXPECT_EQ(ReadTexture(*texture, c.format, c.channels),
                  Flipped(pixels, c.width, c.height, c.channels))
            << name;
    }
}

TEST_F(GraphicsTest, GreyImagesAreKeptWithoutPixelsAndWithoutAReport)
{
    Start();
    // Both one- and two-channel images are checked.
    for (int channels : {1, 2}) {
        const std::string path = "resource/grey" + std::to_string(channels) + ".png";
        WritePng(folder.Path(path), 3, 3, channels, Pattern(3, 3, channels));
        // Stdout is captured to show that loading a grey image prints no failure report.
        testing::internal::CaptureStdout();
        const Texture* texture = graphics->mTextureManager.Load(path, path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(texture->mChannels, channels);
        // Width 0 at level 0 means the texture name exists but no image was given to GL.
        GLint width = -1;
        glBindTexture(GL_TEXTURE_2D, texture->mTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, 0) << "nothing uploaded";
    }
    // Neither the loads nor the queries left a GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GraphicsTest, UnreadableImageIsReportedAndStillStoredUnderItsKey)
{
    Start();
    // broken.png exists but is not a PNG, and absent.png is never written; the loop expects both
    // to give the same report.
    folder.Write("resource/broken.png", "this is not a PNG file");
    for (const char* path : {"resource/broken.png", "resource/absent.png"}) {
        testing::internal::CaptureStdout();
        Texture* texture = graphics->mTextureManager.Load(path, path);
        const std::string output = testing::internal::GetCapturedStdout();
        // The report is three lines: the failure header, the key and the path.
        EXPECT_NE(
            output.find(
                std::string("TEXTURE MANAGER : Texture Load FAILED!\nTEXTURE MANAGER : Key: ") +
                path + "\nTEXTURE MANAGER : Path: " + path + "\n"),
            std::string::npos)
            << output;
        // A failed load still returns a texture object, kept under its key and holding a GL name
        // with zero width.
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(graphics->mTextureManager.Find(path), texture);
        EXPECT_EQ(texture->mWidth, 0);
        EXPECT_NE(texture->mTexture, 0u);
    }
    // The log entry records the source file name, a line number and the message, each on its own
    // line after its label.
    const std::string log = ReadFile(folder.Path("temp/engine.log"));
    EXPECT_NE(
        log.find(
            "texturemanager\nLine Number:\n176\nMessage:\nTEXTURE MANAGER : Texture Load FAILED!"),
        std::string::npos)
        << log;
}

TEST_F(GraphicsTest, KnownKeyIsNotReadAgainAndCountsAReference)
{
    Start();
    WriteSolidPng(folder.Path("resource/one.png"), 10, 20, 30);
    Texture* first = graphics->mTextureManager.Load("one", "resource/one.png");
    testing::internal::CaptureStdout();
    // The key is already known, so the new path is never read; nowhere.png does not exist, yet
    // nothing is printed.
    Texture* second = graphics->mTextureManager.Load("one", "resource/nowhere.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(first, second);
    // Each Load of a known key adds a reference: the first load gives 1 and the second gives 2.
    EXPECT_EQ(first->mRefCount, 2);
    // The texture keeps the path of its first load.
    EXPECT_EQ(first->mPath, "resource/one.png");
}

TEST_F(GraphicsTest, EveryPngUnderTheResourceFolderIsFoundByItsName)
{
    // The two files share the stem Player in different folders.
    WriteSolidPng(folder.Path("resource/a/Player.png"), 255, 0, 0);
    WriteSolidPng(folder.Path("resource/b/Player.png"), 0, 255, 0);
    // The upper-case .PNG extension is found (checked below), the mixed-case .Png is not, and
    // "two.dots.png" is keyed without its last extension only.
    WriteSolidPng(folder.Path("resource/c/deep/Upper.PNG"), 0, 0, 255);
    WriteSolidPng(folder.Path("resource/c/Mixed.Png"), 0, 0, 255);
    WriteSolidPng(folder.Path("resource/c/two.dots.png"), 0, 0, 255);
    // The window opens separately so that stderr is captured over the graphics startup and its
    // scan alone.
    OpenWindow();
    testing::internal::CaptureStderr();
    StartGraphics();
    // Nothing reaches stderr, so a repeated name is not reported as an error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const TextureManager& textures = graphics->mTextureManager;
    const Texture* player = textures.Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->mPath.find("resource/a/Player.png"), std::string::npos)
        << "the first found keeps the key";
    // The second Player file adds a reference to the first one's texture instead of replacing it.
    EXPECT_EQ(player->mRefCount, 2);
    // A red first byte shows that the texture holds the a/ image, not the green b/ one.
    EXPECT_EQ(ReadTexture(*player, GL_RGB, 3)[0], 255);
    EXPECT_NE(textures.Find("Upper"), nullptr);
    EXPECT_NE(textures.Find("two.dots"), nullptr);
    EXPECT_EQ(textures.Find("Mixed"), nullptr);
    // This key comes from resource/textures/editor_no_texture.png in the game folder, which a
    // later test removes.
    EXPECT_NE(textures.Find("editor_no_texture"), nullptr);
    const Texture* splash = textures.Find("SplashScreen");
    ASSERT_NE(splash, nullptr);
    // SplashScreen is loaded from the early manifest before the scan, and the scan's file of that
    // name adds the second reference.
    EXPECT_EQ(splash->mRefCount, 2)
        << "the early texture keeps its key when the scan finds its file";
}

// The files decode on worker threads, but the result is that of loading them one after another
// in the file system's order: the first file of a name keeps the key, each file's own image
// lands under its own key, and the failures are reported in that order before Init ends. Twelve
// folders make more files than the workers hold decoded at once.
TEST_F(GraphicsTest, ManyFilesLoadAsTheyWouldOneAfterAnother)
{
    for (int i = 0; i < 12; ++i) {
        const std::string dir = "resource/many/f" + std::to_string(i) + "/";
        // The shades run 5, 15, ... 115 for i = 0 to 11, so all of them fit in a byte.
        const auto shade = static_cast<uint8_t>(10 * i + 5);
        WriteSolidPng(folder.Path(dir + "Player.png"), shade, 0, 0);
        WriteSolidPng(folder.Path(dir + "Own" + std::to_string(i) + ".png"), 0, shade, 0);
        // Folders 0, 3, 6 and 9 get an unreadable file, which makes the four bad keys expected
        // below.
        if (i % 3 == 0)
            folder.Write(dir + "Bad" + std::to_string(i) + ".png", "not a PNG");
    }
    OpenWindow();
    testing::internal::CaptureStdout();
    StartGraphics();
    const std::string output = testing::internal::GetCapturedStdout();

    std::vector<std::string> badKeys;
    std::string firstPlayer;
    // The same two extensions the scan accepts are listed, in the file system's order, to build
    // the expected order of names.
    for (const char* extension : {".png", ".PNG"})
        for (DirectoryNode* node :
             engine->mFileSystem->GetFilesWithExtension(extension, "resource")) {
            const std::string key = node->GetName(true);
            // The first Player in file system order need not be in f0, since f10 can come before
            // f2; the expected shade is therefore worked out from this path below.
            if (key == "Player" && firstPlayer.empty())
                firstPlayer = node->fullPath;
            // This is a prefix test: "Bad" at position 0.
            if (key.rfind("Bad", 0) == 0)
                badKeys.push_back(key);
        }
    ASSERT_EQ(badKeys.size(), 4u);
    EXPECT_EQ(FailedKeys(output), badKeys);
    // The last texture manager line printed comes before the Init line, so every failure was
    // reported before Init ended.
    EXPECT_LT(output.rfind("TEXTURE MANAGER : "), LineAt(output, "TextureManager::Init() : "));

    const TextureManager& textures = graphics->mTextureManager;
    const Texture* player = textures.Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->mPath, firstPlayer);
    // Each of the twelve Player files adds one reference.
    EXPECT_EQ(player->mRefCount, 12);
    const size_t dir = firstPlayer.find("/many/f");
    ASSERT_NE(dir, std::string::npos) << firstPlayer;
    // Adding 7 skips "/many/f" to the folder number, and stoi stops at the next '/'; for example,
    // f10 gives 10 * 10 + 5 = 105.
    const auto firstShade = static_cast<uint8_t>(10 * std::stoi(firstPlayer.substr(dir + 7)) + 5);
    EXPECT_EQ(ReadTexture(*player, GL_RGB, 3),
              (std::vector<uint8_t>{firstShade, 0, 0, firstShade, 0, 0, firstShade, 0, 0,
                                    firstShade, 0, 0}));
    for (int i = 0; i < 12; ++i) {
        const auto shade = static_cast<uint8_t>(10 * i + 5);
        const Texture* own = textures.Find("Own" + std::to_string(i));
        ASSERT_NE(own, nullptr) << i;
        // Each OwnN holds its own shade, so no decoded image was stored under another file's key.
        EXPECT_EQ(ReadTexture(*own, GL_RGB, 3),
                  (std::vector<uint8_t>{0, shade, 0, 0, shade, 0, 0, shade, 0, 0, shade, 0}))
            << i;
    }
    for (const std::string& key : badKeys) {
        const Texture* bad = textures.Find(key);
        ASSERT_NE(bad, nullptr) << key;
        // Unreadable files are stored with zero width, as in a single load.
        EXPECT_EQ(bad->mWidth, 0) << key;
    }
}

// The early textures are uploaded before the splash is drawn, their failures reported before
// it, and an early texture keeps its key against a later file of that name.
TEST_F(GraphicsTest, EarlyTexturesComeBeforeTheSplashAndKeepTheirKeys)
{
    WriteSolidPng(folder.Path("early/splash.png"), 255, 0, 0);
    WriteSolidPng(folder.Path("early/hero.png"), 0, 255, 0);
    // The scan finds this blue Hero file after the manifest has already loaded a Hero.
    WriteSolidPng(folder.Path("resource/people/Hero.png"), 0, 0, 255);
    folder.Write("early/broken.png", "not a PNG");
    folder.Write("resource/late/Late.png", "not a PNG either");
    // Entries are loaded in list order; early/missing.png is never written.
    folder.Write("config/early_texture.manifest", R"({"Textures": [
        {"Name": "SplashScreen", "Path": "early/splash.png"},
        {"Name": "Broken", "Path": "early/broken.png"},
        {"Name": "Hero", "Path": "early/hero.png"},
        {"Name": "Missing", "Path": "early/missing.png"}]})");
    // At 320 x 180, the centre pixel read below is (160, 90).
    OpenWindow(320, 180);
    testing::internal::CaptureStdout();
    StartGraphics();
    const std::string output = testing::internal::GetCapturedStdout();

    // Exactly one frame is presented during startup, and it is the splash.
    ASSERT_EQ(platform.swapped.size(), 1u);
    EXPECT_TRUE(Near(platform.swapped[0].At(160, 90), kRed)) << "the splash shows its texture";
    // The early failures come in manifest order, then Late from the scan.
    EXPECT_EQ(FailedKeys(output), (std::vector<std::string>{"Broken", "Missing", "Late"}));
    // This checks the order: early failures, then the PreInit line, then the splash line, then the
    // scan's failure.
    ExpectInOrder(output, {"Key: Missing", "TextureManager::PreInit() : ",
                           "GraphicsSystem::Init() : Splash : ", "Key: Late"});

    const Texture* hero = graphics->mTextureManager.Find("Hero");
    ASSERT_NE(hero, nullptr);
    // Hero keeps its early path and green image; the resource file only adds a reference.
    EXPECT_EQ(hero->mPath, "early/hero.png");
    EXPECT_EQ(hero->mRefCount, 2);
    EXPECT_EQ(ReadTexture(*hero, GL_RGB, 3),
              (std::vector<uint8_t>{0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0}));
}

// Nothing samples a mipmap unless a mipmap filter is chosen (the sprite inspector offers one),
// so loads upload level 0 alone and the filter builds the rest.
TEST_F(GraphicsTest, MipmapsAreBuiltOnlyForAMipmapFilter)
{
    Start();
    WritePng(folder.Path("resource/test/square.png"), 4, 4, 4, Pattern(4, 4, 4));
    WritePng(folder.Path("resource/test/grey.png"), 4, 4, 1, Pattern(4, 4, 1));
    TextureManager& textures = graphics->mTextureManager;
    const Texture* square = textures.Load("square", "resource/test/square.png");
    EXPECT_EQ(LevelWidth(*square, 0), 4);
    // Width 0 at level 1 means no mipmap levels exist after loading.
    EXPECT_EQ(LevelWidth(*square, 1), 0) << "no mipmaps at load";

    square->SetMinFilter(GL_LINEAR);
    // A filter without mipmaps builds no levels.
    EXPECT_EQ(LevelWidth(*square, 1), 0);
    square->SetMinFilter(GL_NEAREST_MIPMAP_LINEAR);
    // A mipmap filter builds the chain 4 -> 2 -> 1.
    EXPECT_EQ(LevelWidth(*square, 1), 2);
    EXPECT_EQ(LevelWidth(*square, 2), 1);
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, square->mTexture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST_MIPMAP_LINEAR);

    // The grey image has no pixels, and setting a mipmap filter on it must raise no GL error.
    textures.Load("grey", "resource/test/grey.png")->SetMinFilter(GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "an image without pixels";
}

TEST_F(GraphicsTest, MissingNoTextureImageGetsAMagentaStandIn)
{
    // The file is removed before startup, so the engine must make this texture itself.
    folder.Remove("resource/textures/editor_no_texture.png");
    OpenWindow();
    testing::internal::CaptureStderr();
    StartGraphics();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("editor_no_texture"), std::string::npos) << errors;

    const Texture* fallback = graphics->mTextureManager.Find("editor_no_texture");
    ASSERT_NE(fallback, nullptr);
    // The replacement is a single opaque magenta pixel.
    ASSERT_EQ(fallback->mWidth, 1);
    EXPECT_EQ(ReadTexture(*fallback, GL_RGBA, 4), (std::vector<uint8_t>{255, 0, 255, 255}));
}

TEST_F(GraphicsTest, BadEarlyTextureManifestIsReportedAndTheStartGoesOn)
{
    struct Case {
        const char* name;
        const char* manifest;
        bool splashLoaded;
    };
    // The first entry is valid, so the splash still loads even though the second entry fails to
    // parse.
    const std::string secondLacksPath =
        R"({"Textures": [{"Name": "SplashScreen", "Path": "resource/textures/SplashScreen.png"}, )"
        R"({"Name": "Other"}]})";
    const Case cases[] = {
        {"missing", nullptr, false},
        {"broken", R"({"Textures": [)", false},
        {"no list", "{}", false},
        {"list is not an array", R"({"Textures": 1})", false},
        {"name is a number", R"({"Textures": [{"Name": 1, "Path": "x.png"}]})", false},
        {"second entry lacks its path", secondLacksPath.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case gets its own GameFolderCopy, which the manifest
        // edit below changes.
        GameFolderCopy game;
        if (c.manifest)
            game.Write("config/early_texture.manifest", c.manifest);
        else
            game.Remove("config/early_texture.manifest");
        OpenWindow();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        StartGraphics();
        // Stdout is captured only to end the capture; its text is not checked.
        testing::internal::GetCapturedStdout();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("[Resource] Error Parsing manifest : config/early_texture.manifest"),
                  std::string::npos)
            << errors;
        // The splash error is absent exactly in the case where an entry loaded SplashScreen.
        EXPECT_EQ(errors.find("No \"SplashScreen\" texture") == std::string::npos, c.splashLoaded)
            << errors;
        // Startup went on past the manifest error: shaders are still loaded.
        EXPECT_NE(graphics->mShaderManager.Find("PP_default"), nullptr);
        // Stop runs before the next case opens its own window.
        Stop();
    }
}

TEST_F(GraphicsTest, FileEventsAddMoveAndDropPngTextures)
{
    Start();
    TextureManager& textures = graphics->mTextureManager;
    EventManager& events = *engine->mEventManager;
    FileSystem& files = *engine->mFileSystem;

    WriteSolidPng(folder.Path("resource/New.png"), 1, 2, 3);
    // The node is created under the root and passed to the create event.
    DirectoryNode* created = files.NewNode(folder.Path("resource/New.png").string(), files.mRoot);
    ASSERT_NE(created, nullptr);
    events.Dispatch(FileSystemEvents::FileCreateEvent(created));
    ASSERT_NE(textures.Find("New"), nullptr);
    // Width 2 shows that the file was decoded, not just registered.
    EXPECT_EQ(textures.Find("New")->mWidth, 2);
    // The node is released after the event while the texture stays in the manager.
    files.ReleaseNode(created);

    folder.Write("resource/notes.txt", "not an image");
    DirectoryNode* text = files.NewNode(folder.Path("resource/notes.txt").string(), files.mRoot);
    // A file that is not a PNG creates no texture.
    events.Dispatch(FileSystemEvents::FileCreateEvent(text));
    EXPECT_EQ(textures.Find("notes"), nullptr);
    files.ReleaseNode(text);

    Texture* moved = textures.Find("New");
    // A rename moves the same texture object to the key of the new stem and updates its path.
    events.Dispatch(FileSystemEvents::FileRenameEvent("New.png", "Renamed.png"));
    EXPECT_EQ(textures.Find("New"), nullptr);
    EXPECT_EQ(textures.Find("Renamed"), moved);
    EXPECT_EQ(moved->mKey, "Renamed");
    EXPECT_NE(moved->mPath.find("resource/Renamed.png"), std::string::npos) << moved->mPath;

    // A delete with the same stem but a different extension leaves the texture in place.
    events.Dispatch(FileSystemEvents::FileDeleteEvent("Renamed.wav"));
    EXPECT_EQ(textures.Find("Renamed"), moved) << "only PNG files drop textures";
    events.Dispatch(FileSystemEvents::FileDeleteEvent("Renamed.png"));
    EXPECT_EQ(textures.Find("Renamed"), nullptr);
    // moved is dereferenced after the drop, so the manager must not free the texture when it
    // removes the key.
    EXPECT_EQ(moved->mWidth, 2) << "a dropped texture stays valid for sprites that still hold it";
}

} // namespace
} // namespace Vessin
