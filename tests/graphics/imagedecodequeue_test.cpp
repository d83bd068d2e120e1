#include "graphics/imagedecodequeue.h"
#include "objects/scenetestfolder.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// A folder of small PNG files: file i is (i + 1) x 2 pixels of RGB, every byte of its top row
// equal to i and of its bottom row to i + 100.
class DecodeQueueTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::is_directory(mFolder.Path())); }

    std::vector<std::string> WriteImages(int count)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            std::vector<unsigned char> pixels(static_cast<size_t>((i + 1) * 2 * 3),
                                              static_cast<unsigned char>(i));
            std::fill(pixels.begin() + (i + 1) * 3, pixels.end(),
                      static_cast<unsigned char>(i + 100));
            paths.push_back((mFolder.Path() / ("image" + std::to_string(i) + ".png")).string());
            EXPECT_TRUE(
                stbi_write_png(paths.back().c_str(), i + 1, 2, 3, pixels.data(), (i + 1) * 3));
        }
        return paths;
    }

    std::string WriteText(const std::string& name, const std::string& text)
    {
        mFolder.Write(name, text);
        return (mFolder.Path() / name).string();
    }

    // Takes the file and checks that it is image i of WriteImages, bottom row first.
    static void ExpectImage(ImageDecodeQueue& queue, const std::string& path, int i)
    {
        ImageFile image;
        float decodeMs = -1.0f;
        ASSERT_TRUE(queue.Take(path, image, decodeMs)) << path;
        EXPECT_GE(decodeMs, 0.0f);
        ASSERT_EQ(image.mWidth, i + 1) << path;
        ASSERT_EQ(image.mHeight, 2);
        ASSERT_EQ(image.mChannels, 3);
        const int row = image.mWidth * 3;
        for (int b = 0; b < row * 2; ++b)
            ASSERT_EQ(image.mPixels[b], b < row ? i + 100 : i) << path << " byte " << b;
    }

    SceneTestFolder mFolder;
};

// More files than the workers may hold decoded at once, taken last first: the files nobody has
// started are decoded by the taker, so no take waits for a worker that is paused.
TEST_F(DecodeQueueTest, EveryQueuedFileIsHandedOverWhateverTheOrderOfTakes)
{
    const std::vector<std::string> paths = WriteImages(48);
    ImageDecodeQueue queue;
    queue.Queue(paths);
    for (int i = static_cast<int>(paths.size()) - 1; i >= 0; --i)
        ExpectImage(queue, paths[static_cast<size_t>(i)], i);

    // Queued again after all were taken: a new round.
    queue.Queue(paths);
    for (size_t i = 0; i < paths.size(); ++i)
        ExpectImage(queue, paths[i], static_cast<int>(i));
}

TEST_F(DecodeQueueTest, BrokenAndMissingFilesFailAloneAndUnqueuedFilesAreDecodedByTheTaker)
{
    const std::vector<std::string> images = WriteImages(2);
    const std::string broken = WriteText("broken.png", "not a PNG");
    const std::string missing = (mFolder.Path() / "missing.png").string();
    ImageDecodeQueue queue;
    queue.Queue({images[0], broken, missing, images[1]});
    for (const std::string& bad : {broken, missing}) {
        ImageFile image;
        float decodeMs = 0.0f;
        EXPECT_FALSE(queue.Take(bad, image, decodeMs)) << bad;
        EXPECT_EQ(image.mPixels, nullptr);
    }
    ExpectImage(queue, images[1], 1);
    ExpectImage(queue, images[0], 0);

    ImageDecodeQueue unused;
    ExpectImage(unused, images[1], 1);
}

TEST_F(DecodeQueueTest, APathIsQueuedOnceAndATakeAfterItsImageWasHandedOverDecodesAgain)
{
    const std::vector<std::string> paths = WriteImages(3);
    ImageDecodeQueue queue;
    queue.Queue({paths[2], paths[2]});
    queue.Queue({paths[2]});
    ExpectImage(queue, paths[2], 2);
    ExpectImage(queue, paths[2], 2);
}

// Stop joins the workers and drops what nobody took (the sanitiser build would report the
// pixels as leaked otherwise); the queue still serves takes and new rounds afterwards.
TEST_F(DecodeQueueTest, StopDropsWhatWasNotTakenAndTheQueueGoesOn)
{
    const std::vector<std::string> paths = WriteImages(24);
    ImageDecodeQueue queue;
    queue.Queue(paths);
    ExpectImage(queue, paths[5], 5);
    queue.Stop();
    ExpectImage(queue, paths[7], 7);
    queue.Queue(paths);
    ExpectImage(queue, paths[23], 23);
    // The destructor stops the rest.
}

} // namespace
} // namespace Vessin
