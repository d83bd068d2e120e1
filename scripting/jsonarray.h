#pragma once
#include <nlohmann/json.hpp>

#include <vector>

namespace Vessin {

// The array under key, each element converted; the library's own conversion reports a missing
// key and a value that is not an array ("type must be array, but is ..."). Nothing is returned
// unless every element converts.
template <class T, class Convert>
std::vector<T> ArrayFromJson(const nlohmann::json& data, const char* key, Convert convert)
{
    const auto elements = data.at(key).get<std::vector<nlohmann::json>>();
    std::vector<T> read;
    read.reserve(elements.size());
    for (const nlohmann::json& element : elements)
        read.push_back(convert(element));
    return read;
}

// One element per value, in order.
template <class T, class Convert>
nlohmann::json ArrayToJson(const std::vector<T>& values, Convert convert)
{
    nlohmann::json array = nlohmann::json::array();
    for (const T& value : values)
        array.push_back(convert(value));
    return array;
}

} // namespace Vessin
