#pragma once

namespace Vessin {

// Hosts the editor's windows: main menu, tool bar, dock space and every editor window.
// The windows come with the editor's window work; for now there are none.
class EditorWindowsManager {
public:
    void Update();
    // Shuts every editor window down, in list order.
    void Shutdown();
};

} // namespace Vessin
