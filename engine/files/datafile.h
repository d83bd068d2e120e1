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

// The most memory the tree of one JSON document may take. The JSON library's tree costs from 4
// (numbers) to 40 (nested empty arrays) bytes per byte of text, so a document is refused part way,
// as its tree grows past this, and never built whole; the largest scene the pools hold takes a
// fraction of it.
constexpr std::size_t kMaxJsonTreeBytes = std::size_t(128) << 20;

// How reading a JSON document went; true when it was read.
struct JsonReadResult {
    enum class Failure {
        None,
        Unreadable, // missing, not a regular file, outside the game folder, larger than the limit
        Invalid, // not JSON, a number out of range, nested too deep
        TooLarge, // its tree would pass kMaxJsonTreeBytes, or memory ran out
        Stopped, // a quit came (ReadStop) before it was read whole
    };
    Failure failure = Failure::None;
    explicit operator bool() const { return failure == Failure::None; }
};

// Parses JSON text a part at a time, within kMaxJsonDepth and kMaxJsonTreeBytes, asking ReadStop
// between two parts; every error (the JSON library's, a limit, no memory) is caught and returned
// as text, and the value is left null.
JsonReadResult ParseJsonText(const std::string& text, nlohmann::json& value, std::string& error);

// The file, opened as ReadDataFile opens it, parsed as ParseJsonText parses text, read from the
// file a part at a time rather than whole.
JsonReadResult ReadJsonFile(const std::string& path, nlohmann::json& value, std::string& error,
                            Reach reach = Reach::GameFolder);

} // namespace Vessin
