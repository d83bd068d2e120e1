#include "blackbox/blackboxrun.h"
#include "platform/nativewindow.h"
#include "platform/quitwatchdog.h"
#include "platform/sdlplatform.h"
#include "support/windowclose.h"

#include <SDL.h>
#include <csignal>
#include <gtest/gtest.h>

namespace Vessin {
namespace {

void Pump(SdlPlatform& platform)
{
    WindowEvent event;
    while (platform.PollEvent(event, false)) {
    }
}

// Forgets the quits a test asked, and leaves no watchdog clock running.
struct ForgetQuits {
    ~ForgetQuits() { QuitWatchdog::Reset(); }
};

// Starts the platform's video; false where there is no display.
bool HasDisplay(SdlPlatform& platform)
{
    int width = 0;
    int height = 0;
    return platform.GetScreenSize(width, height);
}

// Without a window manager (as on the test's display) a full-screen request leaves the window as
// it was, while SDL believes it covers the screen: the size and the pointer come from the window
// system.
TEST(SdlPlatformWindow, SizeAndPointerAreTheWindowSystems)
{
    SdlPlatform platform;
    int screenWidth = 0;
    int screenHeight = 0;
    if (!platform.GetScreenSize(screenWidth, screenHeight))
        GTEST_SKIP() << "no display";
    const int x = screenWidth / 2 - 400;
    const int y = screenHeight / 2 - 225;
    ASSERT_TRUE(platform.CreateMainWindow("Vessin", x, y, 800, 450));
    platform.ShowWindow();
    ASSERT_TRUE(platform.EnterFullScreen());
    Pump(platform);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(platform.GetClientSize(width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 450);

    SDL_WarpMouseGlobal(x + 60, y + 65);
    int cursorX = 0;
    int cursorY = 0;
    ASSERT_TRUE(platform.GetCursorClientPosition(cursorX, cursorY));
    EXPECT_EQ(cursorX, 60);
    EXPECT_EQ(cursorY, 65);
}

// A virtual controller stands in for a plugged pad.
TEST(SdlPlatformGamepads, ControllersFillSlotsInThePadApiShape)
{
    SdlPlatform platform;
    if (!HasDisplay(platform))
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(platform.HasGamepadSupport());
    GamepadRawState state;
    EXPECT_FALSE(platform.GetGamepadState(0, state));

    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    Pump(platform);
    ASSERT_TRUE(platform.GetGamepadState(0, state));
    EXPECT_FALSE(platform.GetGamepadState(1, state));
    EXPECT_FALSE(platform.GetGamepadState(4, state));

    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 12000);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Pump(platform);
    ASSERT_TRUE(platform.GetGamepadState(0, state));
    EXPECT_EQ(state.buttons, 0x1004);
    EXPECT_EQ(state.thumbLY, 32767);
    EXPECT_EQ(state.thumbRX, 12000);
    EXPECT_EQ(state.rightTrigger, 255);

    SDL_JoystickDetachVirtual(device);
    Pump(platform);
    EXPECT_FALSE(platform.GetGamepadState(0, state));
}

void PushKey(SDL_Scancode scancode, SDL_Keycode keycode, bool down)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushButton(uint8_t button, bool down)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = button;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Key and button messages leave their changes under the Windows codes until taken, so that a tap
// between two reads of the keyboard state is still seen.
TEST(SdlPlatformKeys, MessagesRecordEachKeysChanges)
{
    SdlPlatform platform;
    if (!HasDisplay(platform))
        GTEST_SKIP() << "no display";
    PushKey(SDL_SCANCODE_A, SDLK_a, true);
    PushKey(SDL_SCANCODE_A, SDLK_a, false);
    PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
    PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, true); // a repeat changes nothing
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    PushButton(SDL_BUTTON_LEFT, true);
    // Shift stays down while either side is.
    PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
    PushKey(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true);
    PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
    Pump(platform);

    uint8_t changes[256];
    platform.TakeKeyChanges(changes);
    const uint8_t both = kKeyWentDown | kKeyWentUp;
    const struct {
        int key;
        uint8_t change;
    } expected[] = {{'A', both},  {0x20, kKeyWentDown}, {1, both},
                    {0xA0, both}, {0xA1, kKeyWentDown}, {0x10, kKeyWentDown}};
    int changed = 0;
    for (int k = 0; k < 256; ++k)
        changed += changes[k] != 0;
    EXPECT_EQ(changed, 6);
    for (const auto& e : expected)
        EXPECT_EQ(changes[e.key], e.change) << e.key;

    platform.TakeKeyChanges(changes);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(changes[k], 0) << "taken once: " << k;
}

// A close or a signal shows as a quit without being taken: the messages queued before it, and the
// quit itself, still come out of PollEvent in order.
TEST(SdlPlatformQuit, CloseAndSignalsShowWithoutBeingTaken)
{
    const struct {
        const char* name;
        void (*ask)();
    } cases[] = {
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"window closed", [] {
             SDL_Event e;
             SDL_zero(e);
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case asks as the first quit of a program does.
        const ForgetQuits forget;
        SdlPlatform platform;
        if (!HasDisplay(platform))
            GTEST_SKIP() << "no display";
        Pump(platform);
        EXPECT_FALSE(platform.QuitRequested());
        PushKey(SDL_SCANCODE_A, SDLK_a, true);
        c.ask();
        EXPECT_TRUE(platform.QuitRequested());
        EXPECT_TRUE(platform.QuitRequested()) << "asking takes nothing";

        WindowEvent event;
        ASSERT_TRUE(platform.PollEvent(event, false));
        EXPECT_EQ(event.type, WindowEvent::Type::Quit);
        uint8_t changes[256];
        platform.TakeKeyChanges(changes);
        EXPECT_EQ(changes['A'], kKeyWentDown) << "the key before the quit was taken first";
        Pump(platform);
        EXPECT_FALSE(platform.QuitRequested());
    }
}

// While a call is stuck nothing pumps the window's messages; a close is seen all the same: the
// watchdog is asked as for a signal, and the quit message waits for the next pump.
TEST(SdlPlatformQuit, ACloseWhileACallIsStuckIsSeenWithoutAPump)
{
    const ForgetQuits forget;
    SdlPlatform platform;
    if (!HasDisplay(platform))
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(platform.CreateMainWindow("Vessin", 0, 0, 320, 200));
    ASSERT_TRUE(platform.CreateGLContext());
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    if (!X11Handles(SDL_GL_GetCurrentWindow(), display, window))
        GTEST_SKIP() << "not on X11";
    platform.ShowWindow();
    Pump(platform);

    QuitWatchdog::BeginCall();
    ASSERT_TRUE(SendWindowClose(window));
    const bool asked = PollUntil([] { return QuitWatchdog::FirstQuit() != nullptr; }, kDeadline);
    QuitWatchdog::EndCall();
    ASSERT_TRUE(asked) << "the close was not seen";
    EXPECT_STREQ(QuitWatchdog::FirstQuit(), Platform::kWindowClosed);
    EXPECT_TRUE(platform.QuitRequested());
    WindowEvent event;
    ASSERT_TRUE(platform.PollEvent(event, false));
    EXPECT_EQ(event.type, WindowEvent::Type::Quit);
    EXPECT_EQ(platform.QuitName(), Platform::kWindowClosed);
}

} // namespace
} // namespace Vessin
