#include "engine/math/jsonfloat.h"

#include <cfloat>
#include <cmath>
#include <iostream>
#include <utility>

namespace Vessin {

namespace {

thread_local const std::string* tCurrentFile = nullptr;

} // namespace

JsonFloatScope::JsonFloatScope(std::string path) : mPath(std::move(path)), mOuter(tCurrentFile)
{
    tCurrentFile = &mPath;
}

JsonFloatScope::~JsonFloatScope()
{
    tCurrentFile = mOuter;
}

const std::string& JsonScopeFile()
{
    static const std::string kNoFile = "(no file)";
    return tCurrentFile ? *tCurrentFile : kNoFile;
}

bool ReadsAsFloat(double value, float& read)
{
    // Half a unit in the last place above the largest float: below it, rounding to the nearest
    // float gives the largest float; at it, the tie goes to the even infinity.
    constexpr double kRoundsToLargest = static_cast<double>(FLT_MAX) + 0x1p103;
    if (!(std::fabs(value) < kRoundsToLargest))
        return false;
    // Checked in double: converting a double beyond the float range is undefined.
    if (std::fabs(value) <= static_cast<double>(FLT_MAX))
        read = static_cast<float>(value);
    else
        read = value < 0.0 ? -FLT_MAX : FLT_MAX;
    return true;
}

float ReadJsonFloat(const nlohmann::json& number, const std::string& key)
{
    // Booleans read as 0 and 1, as the library's own float conversion reads them.
    const double value =
        number.is_boolean() ? (number.get<bool>() ? 1.0 : 0.0) : number.get<double>();
    float read = 0.0f;
    if (ReadsAsFloat(value, read))
        return read;
    std::cerr << "[Serialization][WARNING] " << JsonScopeFile()
              << " : \"" << key << "\" is not a finite number; it is read as 0." << std::endl;
    return 0.0f;
}

} // namespace Vessin
