/*
 * Builds the limit message from what the pool holds and its capacity.
 */
#include "objects/poolfullerror.h"

namespace Vessin {

PoolFullError::PoolFullError(const std::string& contents, uint64_t capacity)
    : std::length_error("a scene holds at most " + std::to_string(capacity) + " " + contents)
{
}

} // namespace Vessin
