#include "objects/factory.h"

namespace Vessin {

Factory::Factory(Engine* engine) : mEngine(engine) {}

void Factory::Update(float) {}

void Factory::ChangeScene(const std::string& path)
{
    mRequestedScenePath = path;
}

} // namespace Vessin
