#include "blackbox/blackboxrun.h"
#include "blackbox/editoruser.h"
#include "blackbox/privatedisplay.h"
#include "blackbox/scriptscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

namespace Vessin {
namespace {

// The lines must appear in this order in the output.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = output.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n"
                                            << output;
        at = found + line.size();
    }
}

TEST(StartStopTest, TermSignalShutsDownCleanly)
{
    BlackBoxRun run;
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    ExpectInOrder(run.Output(), {
                                    "[Engine] Initializing Game Engine",
                                    "[App] Initializing !",
                                    "[App][Config] Config File Found !",
                                    "[Time] Initializing Time System",
                                    "[Scene Manager] Initialize!",
                                    "Exiting Game Engine",
                                    "[Time] Shutdown Time System",
                                    "[Factory] Shutdown",
                                    "[Factory][Prefab Resource Manager] Shutdown.",
                                    "[Scene Manager] Shutdown",
                                });
}

TEST(StartStopTest, InterruptAlsoShutsDownCleanly)
{
    BlackBoxRun run;
    run.Start({"--editor"});
    ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_NE(run.Output().find("[Scene Manager] Shutdown\n"), std::string::npos);
}

// A quit during the start is answered at its next step, however long the engine's own loading
// takes: here a prefab file of 200 MB (blanks, which cost nothing once read) that takes seconds
// to read, over the watchdog's time.
TEST(StartStopTest, ASignalDuringASlowStartEndsItAtTheNextStep)
{
    BlackBoxRun run;
    std::string padding = "{\"Padding\": [0";
    const std::string part = std::string(1 << 20, ' ') + ",0";
    for (int i = 0; i < 200; ++i)
        padding += part;
    run.WriteFile("resource/prefabs/slow.prefab", padding + "]}");
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("[Prefab Resource Manager] Init.\n")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    ExpectInOrder(out, {"[Prefab Resource Manager] Init.", "Exiting Game Engine",
                        "[Scene Manager] Shutdown"});
    EXPECT_EQ(out.find("[Script] Initializing LUA Scripting System"), std::string::npos) << out;
    EXPECT_EQ(out.find("[Engine] No answer to the quit"), std::string::npos) << out;
}

// An animation file as the engine reads it, on one line; the write-back sets it out on many.
std::string OneLineAnimation(const std::string& name, int frames)
{
    std::string text =
        R"({"Atlas":"","Data Name":")" + name + R"(","Sequences":{"Spin":{"FPS":12.0,"Frames":[)";
    for (int i = 0; i < frames; ++i)
        text += std::string(i ? "," : "") + R"({"h":32.0,"u":0.0,"v":0.0,"w":32.0})";
    return text + R"(]}},"Texture":"Button"})";
}

// A signal after a close, while the shutdown writes, lets it finish: the animations written back
// to the last (the big one first, the small one after it), and exit code 0.
TEST(StartStopTest, ASignalDuringTheShutdownLetsItFinishItsWrites)
{
    const PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << "Xvfb could not start";
    BlackBoxRun run;
    const std::string big = OneLineAnimation("big.anim", 200000);
    const std::string last = OneLineAnimation("zigzag.anim", 2);
    run.WriteFile("resource/animation/big.anim", big);
    run.WriteFile("resource/animation/zigzag.anim", last);
    run.Start();
    ASSERT_TRUE(run.WaitForOutput("[Engine] Hardware Threads Supported : ")) << run.Output();
    ASSERT_TRUE(CloseProgramWindow()) << "no window titled Vessin";
    // The animations are written back right after this line.
    ASSERT_TRUE(run.WaitForOutput("[Scene Manager] Shutdown\n")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    const auto visible = [](const std::string& text) {
        return std::count_if(text.begin(), text.end(), [](char c) { return !std::isspace(c); });
    };
    for (const auto& [file, before] :
         {std::pair{"big.anim", &big}, std::pair{"zigzag.anim", &last}}) {
        const std::string after = ReadWholeFile(run.GameDir() / "resource/animation" / file);
        EXPECT_NE(after.find('\n'), std::string::npos) << file << " was not written back";
        EXPECT_EQ(visible(after), visible(*before)) << file << " was not written back whole";
    }
}

struct LoadQuitCase {
    const char* name;
    QuitBy quit;
    const char* quitName;
};

void PrintTo(const LoadQuitCase& quit, std::ostream* out)
{
    *out << quit.name;
}

class LongLoadQuitTest : public ::testing::TestWithParam<LoadQuitCase> {};

// A script writes a 400 MB scene that fits what a read may build (a thousand objects, each with
// 400 KB of blanks after it) and asks for it, and the scene asks for itself again: the engine is
// reading it whenever the quit comes. The quit is answered within 10 seconds, between two parts
// of the file, with a line naming the file, and the shutdown follows.
TEST_P(LongLoadQuitTest, AQuitDuringALongLoadIsAnsweredWithinTenSeconds)
{
    const LoadQuitCase& quit = GetParam();
    const PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << "Xvfb could not start";
    BlackBoxRun run;
    run.WriteFile("resource/scripts/writer.lua", R"(
local path = "resource/scene/big.scene"
function Update(dt)
    if _G.written then return end
    _G.written = true
    local entry = '{"Name": "E", "Tag": "", "Prefab": "", "Components": {"Transform": {'
        .. '"Enabled": true, "Position": {"x": 0, "y": 0, "z": 0}, "Rotation": {"x": 0, "y": 0, '
        .. '"z": 0}, "Scale": {"x": 1, "y": 1, "z": 1}}}}'
    local blanks = string.rep(" ", 400 * 1024)
    local file = assert(io.open(path, "w"))
    file:write('{"Scene": [{"Name": "Again", "Tag": "", "Prefab": "", "Behaviors": {"Script": '
        .. '[{"Name": "Again", "Script": "resource/scripts/again.lua"}]}}')
    for i = 1, 1000 do assert(file:write(",", blanks, entry)) end
    file:write("]}")
    file:close()
    SceneManager:ChangeScene(path)
end
)");
    run.WriteFile("resource/scripts/again.lua", R"(
function Update(dt) SceneManager:ChangeScene("resource/scene/big.scene") end
)");
    run.WriteFile("resource/scene/logo.scene",
                  Scene({SceneObject("Writer", {"resource/scripts/writer.lua"})}));
    run.Start();
    // The quit comes while the first half of the file is still to be read.
    const std::filesystem::path big = run.GameDir() / "resource/scene/big.scene";
    ASSERT_TRUE(PollUntil(
        [&] {
            std::error_code error;
            const auto size = static_cast<long long>(std::filesystem::file_size(big, error));
            const long long read = run.ReadOffset(big);
            return !error && size > 400000000 && read >= 0 && read < size / 2;
        },
        kDeadline, std::chrono::milliseconds(10)))
        << run.Output();
    const auto sent = std::chrono::steady_clock::now();
    SendQuit(run, quit.quit);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
    const std::string out = run.Output();
    ExpectInOrder(out, {std::string("[Serialization] The load of resource/scene/big.scene was "
                                    "stopped: the engine is quitting (") +
                            quit.quitName + ").",
                        "Exiting Game Engine", "[Scene Manager] Shutdown"});
    EXPECT_EQ(out.find("[Engine] No answer to the quit"), std::string::npos) << out;
    EXPECT_GT(run.PeakResidentKilobytes(), 0);
    EXPECT_LT(run.PeakResidentKilobytes(), 1536 * 1024) << "peak resident kilobytes";
}

const LoadQuitCase kLoadQuitCases[] = {
    {"Sigterm", QuitBy::Term, "SIGTERM"},
    {"WindowClose", QuitBy::WindowClose, "the window was closed"},
};

INSTANTIATE_TEST_SUITE_P(StartStop, LongLoadQuitTest, ::testing::ValuesIn(kLoadQuitCases),
                         [](const ::testing::TestParamInfo<LoadQuitCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Vessin
