/*
 * Commands take a serial from a file-wide counter when made, live in the editor command system's
 * arena, and run Execute and Undo through RunUnlessIdle, which reads the flags that Missed and
 * Refused set. Perform and TakeBack share mIdle, so a missed run makes the next run in either
 * direction a no-op.
 */
#include "editor/icommand.h"

#include "editor/editorsystem.h"
#include "editor/objecthandles.h"
#include "engine/assertreport.h"
#include "engine/engine.h"
#include "objects/poolfullerror.h"

#include <iostream>
#include <utility>

namespace Vessin {

namespace {
uint64_t sMadeCommands = 0;

// The arena of the engine's editor; null while there is none.
FreeListAllocator* CommandArena()
{
    if (!gEngine || !gEngine->mEditorSystem)
        return nullptr;
    return &gEngine->mEditorSystem->commandSystem.mCommandArena;
}
} // namespace

// Pre-incremented, so the first command made gets serial 1.
ICommand::ICommand() : mSerial(++sMadeCommands) {}

bool ICommand::Perform()
{
    return RunUnlessIdle(&ICommand::Execute);
}

bool ICommand::TakeBack()
{
    return RunUnlessIdle(&ICommand::Undo);
}

bool ICommand::RunUnlessIdle(void (ICommand::*run)())
{
    // Example: Execute misses, so mIdle becomes true; the next TakeBack clears it and returns true
    // without calling Undo, and the Perform after that runs Execute again.
    if (std::exchange(mIdle, false))
        return true;
    mMissed = false;
    mRefused = false;
    (this->*run)();
    if (mRefused)
        return false;
    mIdle = mMissed;
    return true;
}

void ICommand::Missed()
{
    ReportMissingTarget();
    mMissed = true;
}

void ICommand::ReportNotMade(const std::string& action, const PoolFullError& error)
{
    std::cerr << "[Editor][ERROR] " << action << ": " << error.what() << "; nothing was made."
              << std::endl;
}

void* ICommand::operator new(std::size_t size) noexcept
{
    FreeListAllocator* arena = CommandArena();
    void* block = arena ? arena->Allocate(size, size) : nullptr;
    if (!block)
        AssertReport(AssertSites::kCommandArenaFull, "Command System ran out of memory");
    return block;
}

void ICommand::operator delete(void* pointer) noexcept
{
    if (FreeListAllocator* arena = CommandArena())
        arena->Deallocate(pointer);
}

} // namespace Vessin
