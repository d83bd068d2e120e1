/*
 * Decodes image files on a pool of worker threads that share one deque of jobs, one mutex and one
 * condition variable. Queue appends jobs and starts workers. Each worker claims the first waiting
 * job through NextWaiting, decodes it without the lock and stores the result in that job. Take
 * collects a finished job's image, or decodes an unstarted file on the calling thread. Stop must
 * join the workers before the jobs are cleared, because workers write into jobs through pointers.
 */
#include "graphics/imagedecodequeue.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace Vessin {

namespace {

// Half the cores, at most four: the engine thread makes the context, compiles shaders and
// uploads meanwhile, and on a busy machine every extra runnable thread slows it down.
std::size_t WorkerLimit()
{
    // hardware_concurrency may report 0, and the clamp still yields one worker; 12 cores give 6,
    // clamped to 4, and 2 cores give 1.
    const std::size_t cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores / 2, 1, 4);
}

} // namespace

ImageDecodeQueue::~ImageDecodeQueue()
{
    Stop();
}

bool ImageDecodeQueue::Decode(const std::string& path, ImageFile& image, float& decodeMs)
{
    const auto start = std::chrono::steady_clock::now();
    bool decoded = false;
    try {
        decoded = image.Load(path);
    } catch (const std::exception&) {
        // Out of memory for the file's bytes: the same as a file that cannot be read.
        image = ImageFile();
    }
    decodeMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
    return decoded;
}

void ImageDecodeQueue::Queue(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::size_t waiting = 0;
    for (const std::string& path : paths) {
        // This also skips a path repeated within the same call, since Find sees the job appended a
        // moment earlier.
        if (Find(path))
            continue;
        mJobs.emplace_back(path);
        ++waiting;
    }
    if (waiting == 0)
        return;
    if (mLiveWorkers == 0) {
        // Every earlier worker has ended: it gave up the lock for the last time before ours.
        for (std::thread& worker : mWorkers)
            worker.join();
        mWorkers.clear();
    }
    const std::size_t limit = WorkerLimit();
    // The limit is twice the workers, but at least four: one worker gives 4 and four workers give
    // 8.
    mInHandLimit = std::max<std::size_t>(4, 2 * limit);
    // No more workers start than the waiting files need: with a limit of 4, one live worker and 2
    // new files, 3 workers run.
    const std::size_t wanted = std::min(limit, mLiveWorkers + waiting);
    while (mLiveWorkers < wanted) {
        mWorkers.emplace_back(&ImageDecodeQueue::Work, this);
        ++mLiveWorkers;
    }
    mChanged.notify_all();
}

bool ImageDecodeQueue::Take(const std::string& path, ImageFile& image, float& decodeMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    Job* job = Find(path);
    // An unstarted job is marked taken so that no worker starts it; the caller decodes it
    // unlocked, and mInHand never counted it.
    if (!job || job->state == JobState::Waiting) {
        if (job)
            job->state = JobState::Taken;
        lock.unlock();
        return Decode(path, image, decodeMs);
    }
    // The job is being decoded or is done, so the caller waits for the worker instead of decoding
    // the file twice.
    mChanged.wait(lock, [job] { return job->state == JobState::Done; });
    image = std::move(job->image);
    decodeMs = job->decodeMs;
    job->state = JobState::Taken;
    --mInHand;
    const bool decoded = job->decoded;
    lock.unlock();
    // This wakes workers paused at the in-hand limit, which the decrement may have lifted.
    mChanged.notify_all();
    return decoded;
}

void ImageDecodeQueue::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    for (std::thread& worker : mWorkers)
        worker.join();
    mWorkers.clear();
    std::lock_guard<std::mutex> lock(mMutex);
    mJobs.clear();
    // These resets let the queue be used after Stop; mLiveWorkers is already 0 because each joined
    // worker decremented it.
    mNextWaiting = 0;
    mInHand = 0;
    mStopping = false;
}

void ImageDecodeQueue::Work()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        if (mStopping)
            break;
        Job* job = NextWaiting();
        if (!job)
            break;
        if (mInHand >= mInHandLimit) {
            // The worker pauses until a take frees room or Stop is set, and then rechecks both.
            mChanged.wait(lock);
            continue;
        }
        job->state = JobState::Decoding;
        ++mInHand;
        // The decode runs without the lock, so takes and queues go on meanwhile.
        lock.unlock();
        ImageFile image;
        float decodeMs = 0.0f;
        const bool decoded = Decode(job->path, image, decodeMs);
        lock.lock();
        job->image = std::move(image);
        job->decodeMs = decodeMs;
        job->decoded = decoded;
        job->state = JobState::Done;
        mChanged.notify_all();
    }
    --mLiveWorkers;
}

ImageDecodeQueue::Job* ImageDecodeQueue::NextWaiting()
{
    // States never return to Waiting, so the cursor only moves forward and passes each job once.
    while (mNextWaiting < mJobs.size() && mJobs[mNextWaiting].state != JobState::Waiting)
        ++mNextWaiting;
    return mNextWaiting < mJobs.size() ? &mJobs[mNextWaiting] : nullptr;
}

ImageDecodeQueue::Job* ImageDecodeQueue::Find(const std::string& path)
{
    for (Job& job : mJobs)
        if (job.path == path && job.state != JobState::Taken)
            return &job;
    return nullptr;
}

} // namespace Vessin
