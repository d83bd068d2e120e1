/*
 * Swaps in the process-wide bump listener and hands back the old one.
 */
#include "objects/structureversion.h"

#include <utility>

namespace Vessin {

StructureVersion::Listener StructureVersion::SetListener(Listener listener)
{
    return std::exchange(sListener, listener);
}

} // namespace Vessin
