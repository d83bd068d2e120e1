/*
 * Black-box checks of animation data set files. Each test writes .anim files or an older-form
 * scene into the game copy, runs the program until it has started, stops it, and compares the
 * files on disk byte for byte. The expected files show the saved form: keys sorted, two-space
 * indent, numbers as floats and a trailing newline. Missing fields are filled with empty defaults
 * and unknown keys are dropped. Files that cannot be read are reported on the output and left as
 * they were.
 */
#include "blackbox/blackboxrun.h"

#include <gtest/gtest.h>

namespace Vessin {
namespace {

TEST(AnimationFilesTest, DataSetsAreWrittenBackAtShutdownAndBrokenFilesLeftAlone)
{
    BlackBoxRun run;
    // mFixedFrameTime 12 and FPS 3 both appear, and the written file holds FPS 12.0, so the older
    // key wins. mFrames becomes Frames, the boolean v is written as 1.0 and Unknown is dropped.
    run.WriteFile("resource/animation/older.anim",
                  R"({"Texture": "sheet", "Data Name": "older.anim", "Atlas": "older.atlas",
                      "Unknown": 1, "Sequences": {"Walk": {"mFixedFrameTime": 12, "FPS": 3,
                      "mFrames": [{"u": 0, "v": true, "w": 32, "h": 16.5}]}}})");
    run.WriteFile("resource/animation/nameonly.anim", R"({"Data Name": "nameonly.anim"})");
    // Two files of one name: the later in the scan is the one written back.
    const std::string earlier = R"({"Data Name": "same.anim", "Texture": "first"})";
    run.WriteFile("resource/animation/same/a.anim", earlier);
    run.WriteFile("resource/animation/same/b.anim", R"({"Data Name": "same.anim"})");
    // printed is the message expected on the output, with $ standing for the file's full path.
    struct Broken {
        const char* file;
        const char* text;
        const char* printed;
    };
    // A frame without h raises the json library's out_of_range 403, and truncated text raises a
    // parse error. A string where a number goes, or an array at the top level, gives the unknown
    // error.
    const Broken broken[] = {
        {"nofh.anim",
         R"({"Data Name": "nofh.anim", "Sequences": {"Walk": {"Frames": [{"u": 0, "v": 0, "w": 1}]}}})",
         "[Animation Data][Serialization][ERROR] Deserialization Error! Out of Range!\n"
         "File is : $\n\tException Message:\n\t[json.exception.out_of_range.403] key 'h' not "
         "found\n"},
        {"cut.anim", R"({"Data Name": "cut.anim", )",
         "[Animation Data][Serialization][ERROR] JSON Parse Error! File is Invalid or "
         "Corrupted!\nFile is : $\n\tException Message:\n"},
        {"text.anim",
         R"({"Data Name": "text.anim", "Sequences": {"W": {"Frames": [{"u": "0", "v": 0, "w": 1, "h": 1}]}}})",
         "[Animation Data][Serialization][ERROR] Unknown Error...\n"},
        {"list.anim", R"([{"Data Name": "list.anim"}])",
         "[Animation Data][Serialization][ERROR] Unknown Error...\n"},
    };
    for (const Broken& file : broken)
        run.WriteFile(std::string("resource/animation/") + file.file, file.text);

    const std::filesystem::path folder = run.GameDir() / "resource/animation";
    // Read before the run, since the shipped file must come back identical.
    const std::string shipped = ReadWholeFile(folder / "spinner.anim");
    const std::string out = run.RunUntilStartedThenStop();
    EXPECT_EQ(ReadWholeFile(folder / "spinner.anim"), shipped)
        << "shipped in the form it is saved in";
    EXPECT_EQ(ReadWholeFile(folder / "older.anim"), R"({
  "Atlas": "older.atlas",
  "Data Name": "older.anim",
  "Sequences": {
    "Walk": {
      "FPS": 12.0,
      "Frames": [
        {
          "h": 16.5,
          "u": 0.0,
          "v": 1.0,
          "w": 32.0
        }
      ]
    }
  },
  "Texture": "sheet"
}
)");
    EXPECT_EQ(ReadWholeFile(folder / "nameonly.anim"), R"({
  "Atlas": "",
  "Data Name": "nameonly.anim",
  "Sequences": {},
  "Texture": ""
}
)");
    EXPECT_EQ(ReadWholeFile(folder / "same/a.anim"), earlier);
    // b.anim is rewritten in the indented form, where further keys follow the name line and end it
    // with a comma.
    EXPECT_NE(ReadWholeFile(folder / "same/b.anim").find("\"Data Name\": \"same.anim\",\n"),
              std::string::npos);
    for (const Broken& file : broken) {
        SCOPED_TRACE(file.file);
        EXPECT_EQ(ReadWholeFile(folder / file.file), file.text) << "never written over";
        std::string printed = file.printed;
        // Puts the file's full path where the expected message has $; messages without $ are kept
        // as they are.
        const size_t path = printed.find('$');
        if (path != std::string::npos)
            printed.replace(path, 1, (folder / file.file).string());
        EXPECT_NE(out.find(printed), std::string::npos) << out;
    }
}

TEST(AnimationFilesTest, OlderSceneFormMakesDataSetsInTheAnimationFolderOnly)
{
    BlackBoxRun run;
    std::filesystem::create_directories(run.GameDir() / "resource/animation");
    // Bat's mAtlasName bat.atlas gives the data set name bat.anim, also used as its Atlas. Its
    // mFixedFrameTime 8 becomes FPS 8.0, with the editor_no_texture texture.
    run.WriteFile("resource/scene/logo.scene", R"({"Scene": [
        {"Name": "Bat", "Tag": "", "Prefab": "", "Components": {"SpriteAnimation": {
            "mAtlasName": "bat.atlas", "mCurrState": "Fly01",
            "mSequences": {"Fly": {"mFixedFrameTime": 8, "mFrames": [{"u": 1, "v": 2, "w": 3, "h": 4}]}}}}},
        {"Name": "Escape", "Tag": "", "Prefab": "", "Components": {"SpriteAnimation": {
            "mAtlasName": "..\\escape.atlas"}}}]})");
    const std::string out = run.RunUntilStartedThenStop();
    EXPECT_EQ(ReadWholeFile(run.GameDir() / "resource/animation/bat.anim"), R"({
  "Atlas": "bat.anim",
  "Data Name": "bat.anim",
  "Sequences": {
    "Fly": {
      "FPS": 8.0,
      "Frames": [
        {
          "h": 4.0,
          "u": 1.0,
          "v": 2.0,
          "w": 3.0
        }
      ]
    }
  },
  "Texture": "editor_no_texture"
}
)");
    // Escape's name ..\escape.atlas becomes ..\escape.anim, which holds a path part: it is
    // reported, and no file is written outside the animation folder.
    EXPECT_NE(out.find("[Animation Data][ERROR] Data Name is not a plain file name; not saved : "
                       "..\\escape.anim\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(std::filesystem::exists(run.GameDir() / "resource/escape.anim"));
}

} // namespace
} // namespace Vessin
