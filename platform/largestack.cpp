#include "platform/largestack.h"

#include <pthread.h>
#include <signal.h>

namespace Vessin {

namespace {

struct StackRun {
    const std::function<int()>* body;
    // The caller's signal mask, which the body's thread takes on.
    sigset_t mask;
    int result = 0;
};

void* RunBody(void* argument)
{
    auto* run = static_cast<StackRun*>(argument);
    pthread_sigmask(SIG_SETMASK, &run->mask, nullptr);
    run->result = (*run->body)();
    return nullptr;
}

} // namespace

int RunOnLargeStack(std::size_t stackBytes, const std::function<int()>& body)
{
    StackRun run{&body, {}};
    // The waiting thread blocks every signal, so that one sent to the process (SIGINT, SIGTERM)
    // reaches the body's thread at once: left to the waiting thread, its handler would run only
    // once a busy machine gave that thread a core, and the body would go on meanwhile.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &run.mask);
    pthread_attr_t attributes;
    bool started = pthread_attr_init(&attributes) == 0;
    pthread_t thread;
    if (started) {
        started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                  pthread_create(&thread, &attributes, RunBody, &run) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (started)
        pthread_join(thread, nullptr);
    pthread_sigmask(SIG_SETMASK, &run.mask, nullptr);
    return started ? run.result : body();
}

} // namespace Vessin
