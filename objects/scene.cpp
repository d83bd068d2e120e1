#include "objects/scene.h"

namespace Vessin {

Scene::Scene(std::string name) : mName(std::move(name)) {}

} // namespace Vessin
