#pragma once
#include "platform/processspawner.h"

#include <sys/types.h>

namespace Vessin {

// Starts programs with posix_spawn: no shell, standard input from /dev/null, no descriptor
// but the standard output and error inherited. Children are reaped when they have ended.
class PosixProcessSpawner : public ProcessSpawner {
public:
    PosixProcessSpawner() = default;
    ~PosixProcessSpawner() override;
    PosixProcessSpawner(const PosixProcessSpawner&) = delete;
    PosixProcessSpawner& operator=(const PosixProcessSpawner&) = delete;

    std::string FindExecutable(const std::string& name) override;
    bool Spawn(const std::string& program, const std::vector<std::string>& arguments) override;

    // Collects every child that has ended; returns how many are still running.
    size_t ReapFinished();

private:
    std::vector<pid_t> mChildren;
};

} // namespace Vessin
