#pragma once

// One level of a counted nesting, held for the life of a scope.

namespace Vessin {

// Adds one to the depth for as long as it lives and takes it off again however the scope ends:
// by return, by a C++ exception, or by a Lua error, which unwinds as one.
class NestingLevel {
public:
    explicit NestingLevel(int& depth) : mDepth(depth) { ++mDepth; }
    ~NestingLevel() { --mDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& mDepth;
};

} // namespace Vessin
