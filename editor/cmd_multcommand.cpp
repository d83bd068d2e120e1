#include "editor/cmd_multcommand.h"

namespace Vessin {

CMD_MultCommand::~CMD_MultCommand()
{
    for (ICommand* command : mCommands)
        delete command;
}

bool CMD_MultCommand::NameObjects(std::vector<ObjectHandles::Handle>& objects) const
{
    bool named = true;
    for (const ICommand* command : mCommands)
        named = command->NameObjects(objects) && named;
    return named;
}

void CMD_MultCommand::Execute()
{
    for (ICommand* command : mCommands)
        command->Perform();
}

void CMD_MultCommand::Undo()
{
    for (auto it = mCommands.rbegin(); it != mCommands.rend(); ++it)
        (*it)->TakeBack();
}

} // namespace Vessin
