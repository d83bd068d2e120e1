/*
 * Asks X11 directly for the main window's drawable size and the pointer position when SDL runs on
 * X11, and uses SDL's own values otherwise. X11Handles supplies the display and window that both
 * queries need. On builds without X11 it reports false, so both queries take the SDL path.
 */
#include "platform/nativewindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace Vessin {

bool X11Handles(SDL_Window* window, _XDisplay*& display, unsigned long& handle)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo requires the version field to be filled before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    handle = info.info.x11.window;
    // A null display or a zero window counts as failure even when SDL reports X11.
    return display && handle;
#else
    (void)window;
    (void)display;
    (void)handle;
    return false;
#endif
}

bool NativeDrawableSize(SDL_Window* window, int& width, int& height)
{
    if (!window)
        return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    unsigned long handle = 0;
    XWindowAttributes attributes;
    // When the X11 query fails, control falls through to SDL's drawable size, so the function
    // returns true whenever a window is given.
    if (X11Handles(window, display, handle) && XGetWindowAttributes(display, handle, &attributes)) {
        width = attributes.width;
        height = attributes.height;
        return true;
    }
#endif
    SDL_GL_GetDrawableSize(window, &width, &height);
    return true;
}

bool NativeCursorPosition(SDL_Window* window, int& x, int& y)
{
    if (!window)
        return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    unsigned long handle = 0;
    if (X11Handles(window, display, handle)) {
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned int buttons = 0;
        // False only when the pointer is on another screen of the display.
        if (XQueryPointer(display, handle, &root, &child, &rootX, &rootY, &x, &y, &buttons))
            return true;
    }
#endif
    // The global pointer minus the window's position as SDL records it; a pointer at 500,300 with
    // the window at 100,50 gives 400,250.
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
    return true;
}

} // namespace Vessin
