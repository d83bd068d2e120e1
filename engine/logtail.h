#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// The latest entries of a log, kept within a fixed size.

namespace Vessin {

enum class ELOG : int { ERROR = 1, WARNING = 2, MESSAGE = 3 };

struct LogEntry {
    ELOG level;
    std::string text;
};

// Keeps the latest kMaxEntries entries and at most kMaxBytes of them, dropping the oldest; an
// entry longer than kMaxEntryBytes is cut in the middle. Its size is fixed, so it is never charged
// to the script memory limit and a game may log for as long as it runs.
class LogTail {
public:
    static constexpr std::size_t kMaxEntries = 10000;
    static constexpr std::size_t kMaxBytes = std::size_t(4) << 20;
    static constexpr std::size_t kMaxEntryBytes = std::size_t(64) << 10;

    void Append(ELOG level, std::string_view text);
    void Clear();

    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    const LogEntry& operator[](std::size_t i) const { return mEntries[i]; }
    std::deque<LogEntry>::const_iterator begin() const { return mEntries.begin(); }
    std::deque<LogEntry>::const_iterator end() const { return mEntries.end(); }
    // The bytes the entries hold, each counted with its record.
    std::size_t Bytes() const { return mBytes; }

private:
    static std::size_t BytesOf(const LogEntry& entry)
    {
        return sizeof(LogEntry) + entry.text.size();
    }

    std::deque<LogEntry> mEntries;
    std::size_t mBytes = 0;
};

} // namespace Vessin
