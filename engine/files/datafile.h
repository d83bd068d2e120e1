#pragma once
#include "engine/files/gamefolder.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace Vessin {

// The one way a loader reads a data file, through the game folder's gate (RegularFile) unless a
// person chose the file. Only regular files are read: a folder, a named pipe or a device is
// refused without blocking, and so is a file larger than kMaxDataFileBytes. Nothing throws; on
// failure `error` says why and the caller prints its own error lines.
constexpr std::size_t kMaxDataFileBytes = std::size_t(512) << 20;
bool ReadDataFile(const std::string& path, std::string& contents, std::string& error,
                  Reach reach = Reach::GameFolder);

// JSON documents nested deeper than this are refused before any recursive work.
constexpr int kMaxJsonDepth = 256;

// Parses JSON text; every error of the JSON library (syntax, numbers out of range, depth) is
// caught and returned as text.
bool ParseJsonText(const std::string& text, nlohmann::json& value, std::string& error);

// ReadDataFile then ParseJsonText.
bool ReadJsonFile(const std::string& path, nlohmann::json& value, std::string& error,
                  Reach reach = Reach::GameFolder);

} // namespace Vessin
