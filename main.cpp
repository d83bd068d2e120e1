#include "engine/engine.h"
#include "platform/largestack.h"
#include "platform/sdlplatform.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Vessin::RunOnLargeStack(Vessin::kLargeStackBytes, [&] {
        Vessin::SdlPlatform platform;
        return Vessin::EngineMain(platform, arguments);
    });
}
