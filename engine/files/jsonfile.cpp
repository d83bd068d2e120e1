/*
 * Writes JSON through WriteFileAtomically. Numbers that are not finite are first replaced with 0
 * in a copy, so the value passed in is never changed. HasNonFinite scans first, so the copy is
 * made only when needed. ReplaceNonFinite then walks the copy, carrying a JSON pointer that names
 * each place it changes.
 */
#include "engine/files/jsonfile.h"

#include "engine/files/atomicfile.h"

#include <cmath>
#include <iostream>

namespace Vessin {

namespace {

bool HasNonFinite(const nlohmann::json& value)
{
    // Only float values can be NaN or infinite; integers are never flagged.
    if (value.is_number_float())
        return !std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const nlohmann::json& element : value)
            if (HasNonFinite(element))
                return true;
    return false;
}

void ReplaceNonFinite(nlohmann::json& value, const nlohmann::json::json_pointer& at,
                      const std::string& path)
{
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        std::cerr << "[Serialization][WARNING] " << path << " : the number at " << at.to_string()
                  << " is not finite; it is written as 0." << std::endl;
        value = 0.0;
    } else if (value.is_object()) {
        // Each step extends the pointer, e.g. "/nodes/3/position/0" for the first coordinate of
        // the fourth node.
        for (auto it = value.begin(); it != value.end(); ++it)
            ReplaceNonFinite(it.value(), at / it.key(), path);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            ReplaceNonFinite(value[i], at / i, path);
    }
}

} // namespace

bool WriteJsonFile(const std::string& path, const nlohmann::json& value, Reach reach)
{
    // Copied only when a number must be replaced: scenes are large.
    if (HasNonFinite(value)) {
        nlohmann::json finite = value;
        ReplaceNonFinite(finite, nlohmann::json::json_pointer(), path);
        // The copy holds only finite numbers, so this call goes straight to the write.
        return WriteJsonFile(path, finite, reach);
    }
    std::string error;
    if (WriteFileAtomically(path, value.dump(2) + "\n", error, reach))
        return true;
    std::cerr << "[Serialization][ERROR] Could not save " << path << " : " << error << std::endl;
    return false;
}

} // namespace Vessin
