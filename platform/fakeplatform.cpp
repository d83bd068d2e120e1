/*
 * Implements the test platform over its public fields: queries return what a test set, and most
 * window calls append a text line to calls. Full screen takes the screen size, and leaving it
 * returns to the placement's size. Events leave the events deque in order, each shown first to the
 * native sink when one is set and the caller asks.
 */
#include "platform/fakeplatform.h"

#include <algorithm>
#include <cstring>

namespace Vessin {

void FakePlatform::AdvanceSeconds(double seconds)
{
    // Rounds to the nearest tick: at the default 1e9 per second, 0.25 s adds 250000000.
    counter += static_cast<uint64_t>(seconds * static_cast<double>(frequency) + 0.5);
}

uint64_t FakePlatform::Counter()
{
    return counter;
}

uint64_t FakePlatform::Frequency()
{
    return frequency;
}

bool FakePlatform::GetScreenSize(int& width, int& height)
{
    width = screenWidth;
    height = screenHeight;
    return true;
}

bool FakePlatform::CreateMainWindow(const std::string& title, int x, int y, int width, int height)
{
    // Recorded before the check, so a refused window still appears in calls.
    calls.push_back("CreateMainWindow " + title + " " + std::to_string(x) + " " +
                    std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height));
    if (!canCreateWindow)
        return false;
    windowCreated = true;
    clientWidth = width;
    clientHeight = height;
    placement = WindowPlacement{x, y, width, height, false};
    return true;
}

bool FakePlatform::HasWindow() const
{
    return windowCreated;
}

void FakePlatform::SetWindowTitle(const std::string& title)
{
    calls.push_back("SetWindowTitle " + title);
}

void FakePlatform::SetWindowResizable(bool on)
{
    resizable = on;
    calls.push_back(on ? "SetWindowResizable true" : "SetWindowResizable false");
}

void FakePlatform::ShowWindow()
{
    calls.push_back("ShowWindow");
}

void FakePlatform::MinimizeWindow()
{
    calls.push_back("MinimizeWindow");
}

void FakePlatform::MaximizeWindow()
{
    calls.push_back("MaximizeWindow");
}

bool FakePlatform::GetWindowPlacement(WindowPlacement& out)
{
    calls.push_back("GetWindowPlacement");
    // Also recorded when no window exists; out is then left as it was.
    if (!windowCreated)
        return false;
    out = placement;
    return true;
}

void FakePlatform::SetWindowPlacement(const WindowPlacement& in)
{
    calls.push_back("SetWindowPlacement");
    placement = in;
}

bool FakePlatform::EnterFullScreen()
{
    calls.push_back("EnterFullScreen");
    // Fails with the sizes untouched when there is no window or canReadDisplay is false.
    if (!windowCreated || !canReadDisplay)
        return false;
    fullScreen = true;
    clientWidth = screenWidth;
    clientHeight = screenHeight;
    return true;
}

void FakePlatform::LeaveFullScreen()
{
    calls.push_back("LeaveFullScreen");
    fullScreen = false;
    // Leaving also clears resizable and restores the client size from the placement.
    resizable = false;
    clientWidth = placement.width;
    clientHeight = placement.height;
}

bool FakePlatform::GetClientSize(int& width, int& height)
{
    if (!windowCreated)
        return false;
    width = clientWidth;
    height = clientHeight;
    return true;
}

bool FakePlatform::HasKeyboardFocus()
{
    return windowCreated && focused;
}

bool FakePlatform::PollEvent(WindowEvent& event, bool offerToSink)
{
    if (events.empty())
        return false;
    if (offerToSink && mSink) {
        ++sinkOffers;
        // The sink gets the event before it is moved out; sinkOffers counts each offer.
        mSink->ProcessNativeEvent(&events.front());
    }
    event = std::move(events.front());
    events.pop_front();
    return true;
}

bool FakePlatform::QuitRequested()
{
    return std::any_of(events.begin(), events.end(), [](const WindowEvent& event) {
        return event.type == WindowEvent::Type::Quit;
    });
}

void FakePlatform::SetNativeEventSink(NativeEventSink* sink)
{
    mSink = sink;
}

void FakePlatform::GetKeyboardState(uint8_t out[256])
{
    std::memcpy(out, keys.data(), keys.size());
}

void FakePlatform::TakeKeyChanges(uint8_t out[256])
{
    std::memcpy(out, keyChanges.data(), keyChanges.size());
    // Taking clears the changes, so a second take with no new press or release reports all zeros.
    keyChanges.fill(0);
}

void FakePlatform::PressKey(int key)
{
    // at throws std::out_of_range for a key outside 0 to 255; the change bit is ORed in, so a
    // press and a release before one take report both.
    keys.at(key) = 0x80;
    keyChanges.at(key) |= kKeyWentDown;
}

void FakePlatform::ReleaseKey(int key)
{
    keys.at(key) = 0;
    keyChanges.at(key) |= kKeyWentUp;
}

bool FakePlatform::GetCursorClientPosition(int& x, int& y)
{
    x = cursorX;
    y = cursorY;
    // The coordinates are written even without a window; only the result says whether they count.
    return windowCreated;
}

bool FakePlatform::HasGamepadSupport()
{
    return gamepadSupport;
}

bool FakePlatform::GetGamepadState(unsigned index, GamepadRawState& state)
{
    // An index past the four pads, or a pad not marked connected, gives false and leaves state
    // untouched.
    if (index >= pads.size() || !padConnected[index])
        return false;
    state = pads[index];
    return true;
}

bool FakePlatform::CreateGLContext()
{
    calls.push_back("CreateGLContext");
    // Also needs a window, so a context asked for before CreateMainWindow fails even with
    // canCreateContext set.
    contextCreated = windowCreated && canCreateContext;
    return contextCreated;
}

bool FakePlatform::HasGLContext() const
{
    return contextCreated;
}

void FakePlatform::DestroyGLContext()
{
    contextCreated = false;
}

void FakePlatform::SwapBuffers()
{
    ++swaps;
}

} // namespace Vessin
