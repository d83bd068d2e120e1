/*
 * Collects characters into a pending line; at each newline the line is matched against the recent
 * runs, its count is updated, and the target gets the line, a counting notice or nothing. Closing
 * a run, by pause, eviction or Finish, writes its hidden total.
 */
#include "engine/repeatedlinelimit.h"

#include <algorithm>
#include <utility>

namespace Vessin {

namespace {

bool IsPowerOfTen(uint64_t n)
{
    // Strips trailing zeros: 1000 becomes 1 and passes, 250 becomes 25 and fails, and 0 stays 0
    // and fails.
    while (n >= 10 && n % 10 == 0)
        n /= 10;
    return n == 1;
}

} // namespace

RepeatedLineLimit::RepeatedLineLimit(std::streambuf* target, Clock clock)
    : mTarget(target), mClock(std::move(clock))
{
}

RepeatedLineLimit::~RepeatedLineLimit()
{
    Finish();
}

void RepeatedLineLimit::Finish()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (const Run& run : mRuns)
        Close(run);
    mRuns.clear();
    if (!mPending.empty())
        Write(std::exchange(mPending, std::string()));
    mTarget->pubsync();
}

RepeatedLineLimit::int_type RepeatedLineLimit::overflow(int_type character)
{
    // EOF asks for nothing to be written; not_eof reports success.
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    Put(traits_type::to_char_type(character));
    return character;
}

std::streamsize RepeatedLineLimit::xsputn(const char* text, std::streamsize count)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (std::streamsize i = 0; i < count; ++i)
        Put(text[i]);
    return count;
}

// A piece of a line stays here: std::cerr flushes after every piece it is given.
int RepeatedLineLimit::sync()
{
    return mTarget->pubsync();
}

void RepeatedLineLimit::Put(char character)
{
    if (character == '\n')
        EndLine();
    else
        mPending += character;
}

void RepeatedLineLimit::EndLine()
{
    const std::chrono::steady_clock::time_point now = mClock();
    // Stale runs are closed before matching, so a line that returns after a pause starts a fresh
    // run at one copy.
    for (auto run = mRuns.begin(); run != mRuns.end();) {
        if (now - run->last <= kPause) {
            ++run;
            continue;
        }
        Close(*run);
        run = mRuns.erase(run);
    }
    auto run = std::find_if(mRuns.begin(), mRuns.end(),
                            [this](const Run& followed) { return followed.line == mPending; });
    if (run == mRuns.end()) {
        mRuns.push_front(Run{std::move(mPending), 0, now});
        // The back is the least recently seen run, since a matched run is spliced to the front.
        if (mRuns.size() > kFollowed) {
            Close(mRuns.back());
            mRuns.pop_back();
        }
    } else {
        mRuns.splice(mRuns.begin(), mRuns, run);
    }
    mPending.clear();
    Run& current = mRuns.front();
    ++current.copies;
    current.last = now;
    // With kShown at 10: copies 1 to 10 are written, copy 11 writes the notice, then copies 100,
    // 1000 and so on report a count.
    if (current.copies <= kShown)
        Write(current.line + "\n");
    else if (current.copies == kShown + 1)
        Write("[Log] A repeated line; its next copies are counted, not shown: " + current.line +
              "\n");
    else if (IsPowerOfTen(current.copies))
        Write("[Log] A repeated line, written " + std::to_string(current.copies) +
              " times so far: " + current.line + "\n");
}

void RepeatedLineLimit::Close(const Run& run)
{
    // A run of 15 copies writes 15 in all, 5 not shown; a run of 10 or fewer hid nothing and
    // writes nothing.
    if (run.copies > kShown)
        Write("[Log] A repeated line, written " + std::to_string(run.copies) + " times in all, " +
              std::to_string(run.copies - kShown) + " not shown: " + run.line + "\n");
}

void RepeatedLineLimit::Write(const std::string& text)
{
    mTarget->sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

RepeatedLineLimit::Installed::Installed(std::ostream& stream)
    : mStream(stream), mLimit(stream.rdbuf())
{
    mStream.rdbuf(&mLimit);
}

RepeatedLineLimit::Installed::~Installed()
{
    // The stream points back at its old buffer before mLimit is destroyed, and mLimit's Finish
    // then writes straight to that buffer.
    mStream.rdbuf(mLimit.mTarget);
}

} // namespace Vessin
