/*
 * Append cuts the text, adds its size to the byte total and pushes the entry.
 */
#include "engine/logtail.h"

#include "engine/textcut.h"

#include <utility>

namespace Vessin {

void LogTail::Append(ELOG level, std::string_view text)
{
    LogEntry entry{level, CutMiddle(text, kMaxEntryBytes)};
    mBytes += BytesOf(entry);
    mEntries.push_back(std::move(entry));
    // The oldest entries go first, until both the count limit and the byte limit hold again.
    while (mEntries.size() > kMaxEntries || mBytes > kMaxBytes) {
        mBytes -= BytesOf(mEntries.front());
        mEntries.pop_front();
    }
}

void LogTail::Clear()
{
    mEntries.clear();
    mBytes = 0;
}

} // namespace Vessin
