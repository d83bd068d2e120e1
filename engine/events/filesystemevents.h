/*
 * Event structures for file changes, dispatched through the event hub. Each carries either a
 * directory node pointer or names as strings, moved in at construction. Dispatch copies each event
 * once per subscriber, so those strings are copied too.
 */
#pragma once
#include "engine/events/ievent.h"

#include <string>
#include <vector>

namespace Vessin {

// Only pointers to nodes are stored, so this declaration suffices.
class DirectoryNode;

namespace FileSystemEvents {

// Files dropped onto the window from outside.
struct DragFileExternEvent : public IEvent {
    DragFileExternEvent(std::vector<std::string> paths, unsigned int count)
        : paths(std::move(paths)), count(count)
    {
    }

    std::vector<std::string> paths;
    // Stored as given; the constructor does not check it against paths.size().
    unsigned int count;
};

struct FileCreateEvent : public IEvent {
    explicit FileCreateEvent(DirectoryNode* node) : node(node) {}

    // Pointed to, not owned: the event does not keep the node alive.
    DirectoryNode* node;
};

struct FileDeleteEvent : public IEvent {
    explicit FileDeleteEvent(std::string name) : name(std::move(name)) {}

    std::string name;
};

struct FileRenameEvent : public IEvent {
    FileRenameEvent(std::string oldName, std::string newName)
        : oldName(std::move(oldName)), newName(std::move(newName))
    {
    }

    std::string oldName;
    std::string newName;
};

struct FileWriteEvent : public IEvent {
    explicit FileWriteEvent(DirectoryNode* node) : node(node) {}

    DirectoryNode* node;
};

} // namespace FileSystemEvents
} // namespace Vessin
