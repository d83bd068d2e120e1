#pragma once
#include "editor/editorwindow.h"

#include <string>

namespace Vessin {

class DirectoryNode;

// The resource folder as a tree. Every file is a drag source whose payload type is
// "FileSystem: " followed by its extension (".png", ".lua", ...) and whose payload is its
// resource-tree node, which the inspectors' drop targets accept.
class EditorGuiResources : public EditorWindow {
public:
    EditorGuiResources();
    void Draw() override;

    // The payload type of a file with that extension; empty when the GUI library cannot carry it.
    static std::string PayloadType(const std::string& extension);

    // Set when a drag starts here; cleared by the drop target that took it.
    bool mDragDrop = false;

private:
    void DrawFolder(DirectoryNode& folder);
    void DrawFile(DirectoryNode& file);
};

} // namespace Vessin
