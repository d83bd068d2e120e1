#include "engine/engine.h"
#include "platform/sdlplatform.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    Vessin::SdlPlatform platform;
    return Vessin::EngineMain(platform, std::vector<std::string>(argv + 1, argv + argc));
}
