/*
 * Defines ExternalEditorLauncher::Probe; a call returns at once.
 */
#include "engine/externaleditorlauncher.h"

namespace Vessin {

void ExternalEditorLauncher::Probe() {}

} // namespace Vessin
