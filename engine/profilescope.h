#pragma once
#include <cstdint>
#include <string>

namespace Vessin {

// Times a named span and records it in the engine's profiler when the scope ends.
class ProfileScope {
public:
    explicit ProfileScope(std::string name);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    uint64_t mStart;
    uint64_t mEnd = 0;
    std::string mName;
};

} // namespace Vessin
