/*
 * Collects object ids once per round. sNoted, indexed by id, rejects duplicates and negative ids
 * are ignored; sIds keeps the ids in the order first noted; Take clears only the noted flags.
 */
#include "scripting/bindings/reachedobjects.h"

#include <utility>

namespace Vessin {

void ReachedObjects::Note(int32_t id)
{
    if (id < 0)
        return;
    const auto place = static_cast<std::size_t>(id);
    if (place >= sNoted.size())
        sNoted.resize(place + 1);
    if (sNoted[place])
        return;
    sNoted[place] = true;
    sIds.push_back(id);
}

std::vector<int32_t> ReachedObjects::Take()
{
    ++sRound;
    for (int32_t id : sIds)
        sNoted[static_cast<std::size_t>(id)] = false;
    return std::exchange(sIds, {});
}

} // namespace Vessin
