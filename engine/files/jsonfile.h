#pragma once
#include "engine/files/gamefolder.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Vessin {

// Writes the value with an indent of two spaces and a final newline, replacing the file at path
// atomically (WriteFileAtomically: the old file stays whole when the write fails). A number that
// is not finite would be written as null and fail the next load, so it is written as 0 with a
// warning naming its place. A failed write prints an error naming the path and returns false.
bool WriteJsonFile(const std::string& path, const nlohmann::json& value,
                   Reach reach = Reach::GameFolder);

} // namespace Vessin
