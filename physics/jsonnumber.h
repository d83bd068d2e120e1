#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace Vessin {
namespace Physics {

// A JSON number or boolean as an integer: integers unchanged, floating-point numbers truncated
// toward zero (and held within the 64-bit range, NaN as 0, so no conversion is undefined),
// booleans 0 or 1. Anything else raises the library's type error 302.
int64_t JsonToInteger(const nlohmann::json& value);

} // namespace Physics
} // namespace Vessin
