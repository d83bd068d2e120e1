#include "editor/icommand.h"

#include "editor/editorsystem.h"
#include "editor/objecthandles.h"
#include "engine/assertreport.h"
#include "engine/engine.h"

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

ICommand::ICommand() : mSerial(++sMadeCommands) {}

void ICommand::Perform()
{
    RunUnlessIdle(&ICommand::Execute);
}

void ICommand::TakeBack()
{
    RunUnlessIdle(&ICommand::Undo);
}

void ICommand::RunUnlessIdle(void (ICommand::*run)())
{
    if (std::exchange(mIdle, false))
        return;
    mMissed = false;
    (this->*run)();
    mIdle = mMissed;
}

void ICommand::Missed()
{
    ReportMissingTarget();
    mMissed = true;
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
