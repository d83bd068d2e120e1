/*
 * Asks an X11 window to close by sending it a WM_DELETE_WINDOW client message over a short-lived
 * display connection of its own.
 */
#include "support/windowclose.h"

#include <X11/Xlib.h>

namespace Vessin {

bool SendWindowClose(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    // Format 32 makes data.l carry the protocol atom and the timestamp as longs.
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    // Flushing sends the event before the connection closes.
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

} // namespace Vessin
