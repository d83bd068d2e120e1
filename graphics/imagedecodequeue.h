// Image files decoded on worker threads while the engine thread goes on with its GL work.
// Needs only imagefile and the standard thread library: the workers touch no engine state.
#pragma once
#include "graphics/imagefile.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vessin {

// A worker reads and decodes one queued file at a time into that file's own job; the engine
// thread takes each image back by path, in whatever order it loads them. A file that nobody
// has started yet is decoded by the thread that asks for it, so a take never waits on a worker
// that is not busy with it. Workers end when nothing is left to start.
class ImageDecodeQueue {
public:
    ImageDecodeQueue() = default;
    // Stop.
    ~ImageDecodeQueue();
    ImageDecodeQueue(const ImageDecodeQueue&) = delete;
    ImageDecodeQueue& operator=(const ImageDecodeQueue&) = delete;

    // Queues the files in order and starts workers for them; a path already queued and not yet
    // taken is not queued again.
    void Queue(const std::vector<std::string>& paths);
    // The decoded image of the file, and the milliseconds its decode took on whichever thread
    // ran it. A queued file is handed over once; a later take of the same path decodes it
    // again. False, with an empty image, when the file cannot be read or decoded.
    bool Take(const std::string& path, ImageFile& image, float& decodeMs);
    // Lets the workers finish the file in hand, joins them and drops every image not taken.
    void Stop();

private:
    enum class JobState { Waiting, Decoding, Done, Taken };
    struct Job {
        explicit Job(std::string file) : path(std::move(file)) {}
        // Never changed once queued, so a worker reads it without the lock.
        const std::string path;
        JobState state = JobState::Waiting;
        bool decoded = false;
        float decodeMs = 0.0f;
        ImageFile image;
    };

    // Reads and decodes the file on the calling thread.
    static bool Decode(const std::string& path, ImageFile& image, float& decodeMs);
    void Work();
    // The first job no thread has started, or null. Call with the lock held.
    Job* NextWaiting();
    // The first job of the path that is not taken yet, or null. Call with the lock held.
    Job* Find(const std::string& path);

    std::mutex mMutex;
    std::condition_variable mChanged;
    // A deque, so that jobs stay where they are while more are queued.
    std::deque<Job> mJobs;
    // Jobs before this index have all been started or taken.
    std::size_t mNextWaiting = 0;
    // Decoded images not taken yet plus files being decoded: workers pause at the limit, so
    // that decoded pixels do not pile up faster than they are uploaded.
    std::size_t mInHand = 0;
    std::size_t mInHandLimit = 0;
    bool mStopping = false;
    // Workers that have not ended yet; the ended ones are joined before new ones start.
    std::size_t mLiveWorkers = 0;
    std::vector<std::thread> mWorkers;
};

} // namespace Vessin
