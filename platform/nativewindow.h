// platform/: what the window system itself says of the main window. SDL keeps a record of its own,
// which a request the window system did not carry out leaves wrong: on X11 without a window manager
// a full-screen request leaves the window at its size and place while SDL believes it covers the
// screen. Includes SDL; its source includes Xlib.
#pragma once

struct SDL_Window;
struct _XDisplay;

namespace Vessin {

// The window's X11 display and window (an XID); false when SDL does not run on X11.
bool X11Handles(SDL_Window* window, _XDisplay*& display, unsigned long& handle);
// The size in pixels of what the window shows (its GL drawable); false without a window.
bool NativeDrawableSize(SDL_Window* window, int& width, int& height);
// The pointer's position from the window's top-left corner, in pixels, outside the window too;
// false without a window.
bool NativeCursorPosition(SDL_Window* window, int& x, int& y);

} // namespace Vessin
