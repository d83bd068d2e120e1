#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vessin {

// Thrown by a scene or prefab read that needs a slot its scene's pool cannot give, so that the
// load site can name the limit: "a scene holds at most 8192 game objects".
class PoolFullError : public std::length_error {
public:
    // What the pool holds ("game objects", "\"Sprite\" components") and how many.
    PoolFullError(const std::string& contents, uint64_t capacity);
};

} // namespace Vessin
