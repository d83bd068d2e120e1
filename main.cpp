#include "engine/engine.h"
#include "engine/repeatedlinelimit.h"
#include "platform/largestack.h"
#include "platform/sdlplatform.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // A line printed every step (a script's, or a report of what is missing) would fill the log.
    const Vessin::RepeatedLineLimit::Installed outputLimit(std::cout);
    const Vessin::RepeatedLineLimit::Installed errorLimit(std::cerr);
    return Vessin::RunOnLargeStack(Vessin::kLargeStackBytes, [&] {
        Vessin::SdlPlatform platform;
        return Vessin::EngineMain(platform, arguments);
    });
}
