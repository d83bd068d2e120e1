/*
 * Converts a JSON value to a signed 64-bit integer by switching on its stored type.
 */
#include "physics/jsonnumber.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace Vessin {
namespace Physics {

int64_t JsonToInteger(const nlohmann::json& value)
{
    using Limits = std::numeric_limits<int64_t>;
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return value.get<int64_t>();
    case nlohmann::json::value_t::number_unsigned:
        return static_cast<int64_t>(value.get<uint64_t>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::number_float: {
        // Truncated before the range checks, so -2.7 becomes -2.
        const double number = std::trunc(value.get<double>());
        if (std::isnan(number))
            return 0;
        if (number <= static_cast<double>(Limits::min()))
            return Limits::min();
        // The maximum as a double rounds up to 2^63, so >= also catches that exact value, whose
        // cast would overflow; 9.3e18 gives the maximum.
        if (number >= static_cast<double>(Limits::max()))
            return Limits::max();
        return static_cast<int64_t>(number);
    }
    default:
        // Same code and wording as the library's own number conversion, e.g. a string gives "type
        // must be number, but is string".
        throw nlohmann::json::type_error::create(
            302, std::string("type must be number, but is ") + value.type_name(), &value);
    }
}

} // namespace Physics
} // namespace Vessin
