// Test helper: asks an X11 window to close, as a window manager does when the user closes it.
#pragma once

namespace Vessin {

// Sends the window WM_DELETE_WINDOW from a display connection of its own; false when no display
// can be opened.
bool SendWindowClose(unsigned long window);

} // namespace Vessin
