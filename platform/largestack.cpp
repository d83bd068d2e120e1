#include "platform/largestack.h"

#include <pthread.h>

namespace Vessin {

namespace {

struct StackRun {
    const std::function<int()>* body;
    int result = 0;
};

void* RunBody(void* argument)
{
    auto* run = static_cast<StackRun*>(argument);
    run->result = (*run->body)();
    return nullptr;
}

} // namespace

int RunOnLargeStack(std::size_t stackBytes, const std::function<int()>& body)
{
    StackRun run{&body};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return body();
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         pthread_create(&thread, &attributes, RunBody, &run) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        return body();
    pthread_join(thread, nullptr);
    return run.result;
}

} // namespace Vessin
