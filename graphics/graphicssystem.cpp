#include "graphics/graphicssystem.h"

namespace Vessin {

GraphicsSystem::GraphicsSystem(Engine* engine) : mEngine(engine) {}

void GraphicsSystem::Init() {}

void GraphicsSystem::Update(float) {}

void GraphicsSystem::Shutdown() {}

} // namespace Vessin
