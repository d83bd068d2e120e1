#pragma once
#include <cstddef>
#include <string>

namespace Vessin {

// Checks of the lengths a sound file declares against the bytes it holds, made before a decoder
// allocates or copies by them: the decoders trust those lengths.

// Every chunk of a RIFF WAVE file within the file, and a data chunk with some sound in it.
// False, with the reason in error, otherwise.
bool CheckWavChunks(const std::string& bytes, std::string& error);

// Every page of an OGG file whole, the file made of nothing else, and its three Vorbis header
// packets present, with the vendor and comment lengths of the comment header within that packet.
// commentBytes is the comment packet's length. False, with the reason in error, otherwise.
bool CheckOggPages(const std::string& bytes, std::size_t& commentBytes, std::string& error);

} // namespace Vessin
