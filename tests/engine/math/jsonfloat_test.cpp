#include "engine/math/jsonfloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vessin {
namespace {

using nlohmann::json;

// Numbers beyond the float range read as 0 with a warning naming the file and the key, as the
// writer saves them; everything in range reads as the library reads it.
TEST(JsonFloat, NonFiniteFloatsReadAsZeroAndAreReported)
{
    const double kRoundsToInfinity =
        static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    struct Case {
        json value;
        float read;
        bool reported;
    };
    const std::vector<Case> cases = {
        {1.5, 1.5f, false},
        {-3, -3.0f, false},
        {true, 1.0f, false},
        {3.4e38, 3.4e38f, false},
        // The shortest text of the largest float lies above it, as does everything up to half a
        // unit in the last place, which still rounds to it; from there on it rounds to infinity.
        {3.4028235e38, std::numeric_limits<float>::max(), false},
        {-3.4028235e38, std::numeric_limits<float>::lowest(), false},
        {std::nextafter(kRoundsToInfinity, 0.0), std::numeric_limits<float>::max(), false},
        {kRoundsToInfinity, 0.0f, true},
        {1e308, 0.0f, true},
        {-1e39, 0.0f, true},
        {std::numeric_limits<double>::infinity(), 0.0f, true},
    };
    const std::string path = "resource/scene/far.scene";
    const JsonFloatScope scope(path);
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ReadJsonFloat(c.value, "x"), c.read) << c.value;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.empty(), !c.reported) << c.value << err;
        if (c.reported) {
            EXPECT_NE(err.find(path + " : \"x\""), std::string::npos) << err;
        }
    }
    EXPECT_THROW(ReadJsonFloat(json("1"), "x"), json::type_error);
}

} // namespace
} // namespace Vessin
