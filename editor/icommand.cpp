#include "editor/icommand.h"

#include "editor/editorsystem.h"
#include "engine/assertreport.h"
#include "engine/engine.h"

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
