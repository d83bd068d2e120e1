#pragma once
#include <cstddef>
#include <string>

namespace Vessin {

// Checks of the lengths a sound file declares against the bytes it holds, made before a decoder
// allocates or copies by them: the decoders trust those lengths. A file cut short, or with bytes
// after its sound, plays what it holds.

// The chunks of a RIFF WAVE file as its decoder may take them. A data chunk that claims more bytes
// than follow it (a cut copy, or the 0xFFFFFFFF of a recording never finished) is clamped to
// them, and a chunk after the data that is cut off is left out: the bytes with those changes go
// to trimmed, which stays empty when the file needs none. False, with the reason in error, for a
// chunk before the data that claims more than the file holds, or no data chunk with sound in it.
bool TrimWavChunks(const std::string& bytes, std::string& trimmed, std::string& error);

// The OGG file's whole pages from its start: pageBytes is their length, which leaves out a last
// page cut short and any bytes after the last page (tags a tool appended). False, with the reason
// in error, when those pages do not hold the three Vorbis headers or the comment header's vendor
// and comment lengths reach beyond its packet. commentBytes is the comment packet's length.
bool CheckOggPages(const std::string& bytes, std::size_t& pageBytes, std::size_t& commentBytes,
                   std::string& error);

} // namespace Vessin
