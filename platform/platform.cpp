#include "platform/platform.h"

#include "platform/guihost.h"

namespace Vessin {

std::unique_ptr<GuiHost> Platform::CreateGuiHost()
{
    return nullptr;
}

std::unique_ptr<AudioDevice> Platform::OpenAudioDevice(int, AudioPull)
{
    return nullptr;
}

} // namespace Vessin
