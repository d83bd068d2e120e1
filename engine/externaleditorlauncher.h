#pragma once

namespace Vessin {

// Opens files in an external text editor.
class ExternalEditorLauncher {
public:
    // Looks for the preferred and the fallback editor.
    void Probe();
};

} // namespace Vessin
