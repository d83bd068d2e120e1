#pragma once
#include <string>
#include <vector>

namespace Vessin {

// Finds and starts other programs.
class ProcessSpawner {
public:
    virtual ~ProcessSpawner() = default;
    // The absolute path of an executable program of that name on PATH, or empty.
    virtual std::string FindExecutable(const std::string& name) = 0;
    // Starts the program with an argument vector (argv[0] included), never through a shell;
    // false when it could not be started.
    virtual bool Spawn(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

} // namespace Vessin
