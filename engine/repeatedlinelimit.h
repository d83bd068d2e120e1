// A stream buffer that bounds a line written over and over: the program's standard output and
// error go through one each, so every line the engine, the editor or a script prints is held to it.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace Vessin {

// Passes whole lines on to the target buffer. A line that comes again within kPause of its last
// copy is in a run: the first kShown copies of a run are written, then one line saying that the
// copies are counted, then the count at every power of ten from 100, and the run's total once it
// ends (the line pauses, or too many other lines come, or the limit is finished).
class RepeatedLineLimit : public std::streambuf {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr uint64_t kShown = 10;
    static constexpr std::chrono::milliseconds kPause{1000};
    // The distinct lines followed at once; the one unseen for longest is dropped for a new one.
    static constexpr std::size_t kFollowed = 64;

    explicit RepeatedLineLimit(std::streambuf* target, Clock clock = std::chrono::steady_clock::now);
    // Finish.
    ~RepeatedLineLimit() override;
    RepeatedLineLimit(const RepeatedLineLimit&) = delete;
    RepeatedLineLimit& operator=(const RepeatedLineLimit&) = delete;

    // Writes a last piece without a line end, and the totals of the runs that hid copies.
    void Finish();

    // Puts a limit in front of a stream's buffer while it lives.
    class Installed;

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    struct Run {
        std::string line;
        uint64_t copies = 0;
        std::chrono::steady_clock::time_point last;
    };

    void Put(char character);
    void EndLine();
    void Write(const std::string& text);
    // The total of a run that hid copies.
    void Close(const Run& run);

    std::streambuf* mTarget;
    Clock mClock;
    std::recursive_mutex mMutex;
    std::string mPending;
    // Most recently seen first.
    std::list<Run> mRuns;
};

class RepeatedLineLimit::Installed {
public:
    explicit Installed(std::ostream& stream);
    ~Installed();
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    std::ostream& mStream;
    RepeatedLineLimit mLimit;
};

} // namespace Vessin
