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

float ReadJsonFloat(const nlohmann::json& number, const std::string& key)
{
    // Booleans read as 0 and 1, as the library's own float conversion reads them.
    const double value =
        number.is_boolean() ? (number.get<bool>() ? 1.0 : 0.0) : number.get<double>();
    // Checked in double: converting a double beyond the float range is undefined.
    if (std::isfinite(value) && std::fabs(value) <= static_cast<double>(FLT_MAX))
        return static_cast<float>(value);
    std::cerr << "[Serialization][WARNING] " << JsonScopeFile()
              << " : \"" << key << "\" is not a finite number; it is read as 0." << std::endl;
    return 0.0f;
}

} // namespace Vessin
