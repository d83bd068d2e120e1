#pragma once
#include "graphics/animationsequence.h"

#include <map>
#include <string>

namespace Vessin {

class DirectoryNode;

namespace FileSystemEvents {
struct FileCreateEvent;
struct FileDeleteEvent;
struct FileRenameEvent;
} // namespace FileSystemEvents

// The ".atlas" files under resource/, by file name: each is a list of named rectangles of a sprite
// sheet, grouped into sequences by frame name (walk1.png and walk2.png make the sequence walk).
class TextureAtlasManager {
public:
    // Loads every ".atlas" file below the resource folder and subscribes to the file events.
    void Init();
    // Reads the file's records into sequences under the file's name. A name already loaded is
    // reported and the file skipped; a file that cannot be read gives an atlas without sequences.
    void LoadAtlas(DirectoryNode* file);

    void OnFileCreate(const FileSystemEvents::FileCreateEvent& event);
    void OnFileRename(const FileSystemEvents::FileRenameEvent& event);
    void OnFileDelete(const FileSystemEvents::FileDeleteEvent& event);

    std::map<std::string, SequenceMap> mAtlases;
};

} // namespace Vessin
