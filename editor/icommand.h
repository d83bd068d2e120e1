#pragma once
#include "editor/objecthandles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vessin {

class PoolFullError;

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
    // Adds the objects of the live scene whose own values the command changes, for the unsaved
    // test; false when it cannot name them all, and the test looks at every object. Objects it
    // makes or removes need not be named.
    virtual bool NameObjects(std::vector<ObjectHandles::Handle>& objects) const
    {
        (void)objects;
        return false;
    }

    // Execute and Undo as a history runs them. A run whose object or component is gone changes
    // nothing, so the next run in the other direction has nothing to take back and changes
    // nothing either: the command then stands as it did before the first of the two. False when
    // the run was refused: it changed nothing and the command stands as it did before it.
    bool Perform();
    bool TakeBack();

    // The line of a part of a run that a full pool refused: "[Editor][ERROR] <action>: <why>;
    // nothing was made.".
    static void ReportNotMade(const std::string& action, const PoolFullError& error);

    std::string mName;
    // Tells this command from every other made in the run, also one later made at its address.
    const uint64_t mSerial;

protected:
    // For Execute and Undo when what they act on is gone: says so, and the run changes nothing.
    void Missed();
    // For Execute and Undo that cannot be carried out and changed nothing, once the reason was
    // said: the history keeps the command where it is, to be tried again.
    void Refused() { mRefused = true; }

private:
    bool RunUnlessIdle(void (ICommand::*run)());

    // Missed, or Refused, was called in the current run.
    bool mMissed = false;
    bool mRefused = false;
    // The last run changed nothing.
    bool mIdle = false;
};

} // namespace Vessin
