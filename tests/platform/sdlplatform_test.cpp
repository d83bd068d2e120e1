#include "platform/sdlplatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace Vessin {
namespace {

void Pump(SdlPlatform& platform)
{
    WindowEvent event;
    while (platform.PollEvent(event, false)) {
    }
}

// A virtual controller stands in for a plugged pad.
TEST(SdlPlatformGamepads, ControllersFillSlotsInThePadApiShape)
{
    SdlPlatform platform;
    int width = 0;
    int height = 0;
    if (!platform.GetScreenSize(width, height))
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

} // namespace
} // namespace Vessin
