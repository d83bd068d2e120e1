/*
 * Defaults for the optional Platform members: no GUI host, no audio device, and a quit name read
 * from QuitRequested.
 */
#include "platform/platform.h"

#include "platform/guihost.h"

namespace Vessin {

std::string Platform::QuitName()
{
    return QuitRequested() ? kWindowClosed : std::string();
}

std::unique_ptr<GuiHost> Platform::CreateGuiHost()
{
    return nullptr;
}

std::unique_ptr<AudioDevice> Platform::OpenAudioDevice(int, AudioPull)
{
    return nullptr;
}

} // namespace Vessin
