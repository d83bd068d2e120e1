/*
 * Init, Update and Shutdown all do nothing for this system.
 */
#include "engine/filesystem.h"

namespace Vessin {

void FileSystem::Init() {}

void FileSystem::Update(float) {}

void FileSystem::Shutdown() {}

} // namespace Vessin
