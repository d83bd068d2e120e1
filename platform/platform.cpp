#include "platform/platform.h"

#include "platform/guihost.h"

namespace Vessin {

std::unique_ptr<GuiHost> Platform::CreateGuiHost()
{
    return nullptr;
}

} // namespace Vessin
