#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vessin {

// An undoable editor action. Commands live in the editor command system's arena: when it is full,
// `new` reports it and gives null without constructing, so every maker tests the result.
class ICommand {
public:
    // A block of the command's size, aligned to that size; null when the arena has no room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* pointer) noexcept;

    ICommand();
    virtual ~ICommand() = default;
    // Performs the action; Redo calls it again on the same object.
    virtual void Execute() = 0;
    virtual void Undo() = 0;
    virtual std::string GetName() const { return mName; }
    // True when recording the command would change nothing; only value edits can tell.
    virtual bool IsUnchanged() const { return false; }

    std::string mName;
    // Tells this command from every other made in the run, also one later made at its address.
    const uint64_t mSerial;
};

} // namespace Vessin
