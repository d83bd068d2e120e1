#include "support/graphicsfixture.h"

#include "platform/fakeplatform.h"
#include "platform/guihost.h"
#include "platform/performancecounter.h"

#include <SDL.h>
#include <imgui.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Vessin {
namespace {

// A GUI on the fixture's window that hears the window's events until it goes, even when an
// assertion ends the test early.
class ListeningGui {
public:
    explicit ListeningGui(Platform& platform)
        : platform(platform), host(platform.CreateGuiHost())
    {
        if (host)
            platform.SetNativeEventSink(host.get());
    }
    ~ListeningGui() { platform.SetNativeEventSink(nullptr); }
    ListeningGui(const ListeningGui&) = delete;
    ListeningGui& operator=(const ListeningGui&) = delete;

    Platform& platform;
    std::unique_ptr<GuiHost> host;
};

TEST_F(GraphicsTest, GuiIsDrawnOverTheFrame)
{
    Start();
    std::unique_ptr<GuiHost> host = platform.CreateGuiHost();
    ASSERT_NE(host, nullptr);
    host->NewFrame();
    ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f));
    ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
    ImGui::Begin("Test window");
    ImGui::Text("Hello");
    ImGui::End();
    graphics->Update(Engine::kFixedStep);
    host->Render();
    const Image frame = ReadBackBuffer();

    // The window's middle, counted from the bottom-left, and a point well outside it.
    const auto inside = frame.At(250, 720 - 200);
    const auto outside = frame.At(20, 20);
    EXPECT_EQ(outside, (std::array<uint8_t, 4>{51, 51, 51, 255}));
    EXPECT_NE(inside[0] + inside[1] + inside[2], 3 * 51) << "the GUI window covers the frame there";
}

TEST_F(GraphicsTest, WindowEventsReachTheGuiThroughThePump)
{
    Start();
    ListeningGui gui(platform);
    ASSERT_NE(gui.host, nullptr);

    SDL_Event typed;
    SDL_zero(typed);
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "v");
    ASSERT_EQ(SDL_PushEvent(&typed), 1);
    WindowEvent event;
    while (platform.PollEvent(event, true)) {
    }
    const ImVector<ImWchar>& queued = ImGui::GetIO().InputQueueCharacters;
    ASSERT_EQ(queued.Size, 1);
    EXPECT_EQ(queued[0], 'v');

    // Not offered: the engine pumps without the GUI while it is not running.
    ASSERT_EQ(SDL_PushEvent(&typed), 1);
    while (platform.PollEvent(event, false)) {
    }
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 1);
}

// Presses and releases that all come before one frame reach the GUI one frame each, in order:
// a tap of Return is a press then a release, two clicks are a double-click.
TEST_F(GraphicsTest, TapsAndDoubleClicksBetweenTwoFramesReachTheGui)
{
    Start();
    ListeningGui gui(platform);
    ASSERT_NE(gui.host, nullptr);
    GuiHost* host = gui.host.get();
    // The window's own messages (focus among them) go first, in a frame of their own.
    WindowEvent event;
    while (platform.PollEvent(event, true)) {
    }
    host->NewFrame();
    host->Render();

    const auto push = [](Uint32 type, const std::function<void(SDL_Event&)>& fill) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        fill(event);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    const auto key = [&](bool down) {
        push(down ? SDL_KEYDOWN : SDL_KEYUP, [down](SDL_Event& e) {
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = SDL_SCANCODE_RETURN;
            e.key.keysym.sym = SDLK_RETURN;
        });
    };
    const auto button = [&](bool down) {
        push(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, [down](SDL_Event& e) {
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.clicks = 1;
            e.button.x = 100;
            e.button.y = 120;
        });
    };
    key(true);
    key(false);
    for (int click = 0; click < 2; ++click) {
        button(true);
        button(false);
    }
    while (platform.PollEvent(event, true)) {
    }

    const int enter = ImGui::GetKeyIndex(ImGuiKey_Enter);
    std::vector<std::string> frames;
    for (int frame = 0; frame < 6; ++frame) {
        host->NewFrame();
        std::string seen;
        seen += ImGui::IsKeyPressed(enter, false) ? "enter pressed " : "";
        seen += ImGui::IsKeyReleased(enter) ? "enter released " : "";
        seen += ImGui::IsMouseClicked(ImGuiMouseButton_Left) ? "click " : "";
        seen += ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) ? "double " : "";
        seen += ImGui::IsMouseReleased(ImGuiMouseButton_Left) ? "up " : "";
        frames.push_back(seen);
        host->Render();
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"enter pressed ", "enter released ", "click ",
                                                "up ", "click double ", "up "}));
    EXPECT_EQ(ImGui::GetIO().MousePos.x, 100.0f);
    EXPECT_EQ(ImGui::GetIO().MousePos.y, 120.0f);
}

// The whole engine on a real window: a GUI frame is begun and rendered in each pass with a step.
TEST(GuiHostEngineTest, FrameInEveryPassWithAStepAndGoneBeforeTheContext)
{
    GameFolderCopy folder;
    FakePlatform clock;
    PerformanceCounter::SetSource(&clock);
    SdlPlatform platform;
    Engine engine(platform, {});
    gEngine = &engine;
    engine.mApplicationSystem = new ApplicationSystem(platform, {});
    engine.Init();
    ASSERT_FALSE(engine.StartFailed());
    ASSERT_NE(engine.mGuiHost, nullptr);

    struct Pass {
        float accumulated;
        int framesAfter;
    };
    // The clock stands still: only what is put in the accumulator makes steps.
    const Pass passes[] = {
        {0.0f, 0}, {Engine::kFixedStep, 1}, {0.0f, 1}, {3 * Engine::kFixedStep, 2}};
    for (const Pass& pass : passes) {
        engine.mAccumulator = pass.accumulated;
        engine.RunPass();
        EXPECT_EQ(ImGui::GetFrameCount(), pass.framesAfter);
        if (pass.framesAfter > 0) {
            ASSERT_NE(ImGui::GetDrawData(), nullptr);
            EXPECT_TRUE(ImGui::GetDrawData()->Valid) << "rendered before the swap";
        }
    }

    EXPECT_EQ(engine.Shutdown(), 0);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_FALSE(platform.HasGLContext());
    gEngine = nullptr;
    PerformanceCounter::SetSource(nullptr);
}

} // namespace
} // namespace Vessin
