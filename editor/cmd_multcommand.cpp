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

// A sub-command that is refused takes the ones run before it back, so that the group stands
// as it did and stays where it is in its history.
void CMD_MultCommand::Execute()
{
    for (auto it = mCommands.begin(); it != mCommands.end(); ++it)
        if (!(*it)->Perform()) {
            while (it != mCommands.begin())
                (*--it)->TakeBack();
            Refused();
            return;
        }
}

void CMD_MultCommand::Undo()
{
    for (auto it = mCommands.rbegin(); it != mCommands.rend(); ++it)
        if (!(*it)->TakeBack()) {
            while (it != mCommands.rbegin())
                (*--it)->Perform();
            Refused();
            return;
        }
}

} // namespace Vessin
