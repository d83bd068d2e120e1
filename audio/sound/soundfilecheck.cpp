#include "audio/sound/soundfilecheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vessin {

namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kPageHeaderBytes = 27;
constexpr std::size_t kVorbisHeaderPackets = 3;
// Packet type and "vorbis".
constexpr std::size_t kVorbisPacketIntroBytes = 7;
constexpr char kCommentPacketType = 3;

uint32_t ReadLittle32(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void WriteLittle32(std::string& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffu);
}

// A chunk name from the file, safe to print.
std::string Printable(const std::string& text)
{
    std::string shown = text;
    for (char& c : shown)
        if (c < ' ' || c > '~')
            c = '?';
    return shown;
}

std::string Claim(const std::string& what, uint64_t claimed, std::size_t left)
{
    return what + " claims " + std::to_string(claimed) + " bytes where " + std::to_string(left) +
           " are left";
}

// The vendor string and every comment within the packet. A missing framing byte is no hazard: the
// decoder reads the packet's end in its place.
bool CheckCommentPacket(const std::string& packet, std::string& error)
{
    if (packet.size() < kVorbisPacketIntroBytes || packet[0] != kCommentPacketType ||
        packet.compare(1, 6, "vorbis") != 0) {
        error = "the second OGG packet is no Vorbis comment header";
        return false;
    }
    std::size_t at = kVorbisPacketIntroBytes;
    // A length field and the bytes it claims.
    auto skipField = [&](const std::string& what) {
        if (packet.size() - at < 4) {
            error = "the Vorbis comment header ends inside its " + what;
            return false;
        }
        const uint32_t length = ReadLittle32(packet, at);
        at += 4;
        if (length > packet.size() - at) {
            error = Claim("the Vorbis comment header's " + what, length, packet.size() - at);
            return false;
        }
        at += length;
        return true;
    };
    if (!skipField("vendor"))
        return false;
    if (packet.size() - at < 4) {
        error = "the Vorbis comment header ends before its comment count";
        return false;
    }
    const uint32_t count = ReadLittle32(packet, at);
    at += 4;
    // Each comment takes at least its four length bytes.
    if (count > (packet.size() - at) / 4) {
        error = "the Vorbis comment header claims " + std::to_string(count) +
                " comments where " + std::to_string(packet.size() - at) + " bytes are left";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (!skipField("comment " + std::to_string(i + 1)))
            return false;
    return true;
}

// The end of the whole OGG page at the offset, or 0, with the reason in why, when there is none.
std::size_t PageEnd(const std::string& bytes, std::size_t at, std::string& why)
{
    const std::size_t left = bytes.size() - at;
    if (left < kPageHeaderBytes || bytes.compare(at, 4, "OggS") != 0 || bytes[at + 4] != 0) {
        why = "no OGG page at byte " + std::to_string(at);
        return 0;
    }
    const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    if (left - kPageHeaderBytes < segments) {
        why = "the OGG page at byte " + std::to_string(at) + " ends in its segment table";
        return 0;
    }
    std::size_t body = 0;
    const std::size_t table = at + kPageHeaderBytes;
    for (std::size_t i = 0; i < segments; ++i)
        body += static_cast<unsigned char>(bytes[table + i]);
    const std::size_t bodyLeft = left - kPageHeaderBytes - segments;
    if (body > bodyLeft) {
        why = Claim("the OGG page at byte " + std::to_string(at), body, bodyLeft);
        return 0;
    }
    return table + segments + body;
}

} // namespace

bool TrimWavChunks(const std::string& bytes, std::string& trimmed, std::string& error)
{
    trimmed.clear();
    bool dataSeen = false;
    // Past the "RIFF", length, "WAVE" header; a few bytes after the last chunk are ignored.
    std::size_t at = 12;
    while (at <= bytes.size() && bytes.size() - at >= kChunkHeaderBytes) {
        const std::string name = bytes.substr(at, 4);
        uint32_t length = ReadLittle32(bytes, at + 4);
        const std::size_t left = bytes.size() - at - kChunkHeaderBytes;
        // The first data chunk is the one that plays, as far as the file holds it.
        if (name == "data" && !dataSeen) {
            dataSeen = true;
            if (length > left) {
                length = static_cast<uint32_t>(left);
                trimmed = bytes;
                WriteLittle32(trimmed, at + 4, length);
            }
            if (length == 0) {
                error = "WAV file without any sound";
                return false;
            }
        } else if (length > left) {
            if (!dataSeen) {
                error = Claim("WAV chunk \"" + Printable(name) + "\" at byte " +
                                  std::to_string(at),
                              length, left);
                return false;
            }
            trimmed = bytes.substr(0, at);
            return true;
        }
        // Chunks of odd length are padded to an even one; the last may lack its pad byte.
        at += kChunkHeaderBytes + length + (length & 1u);
    }
    if (!dataSeen) {
        error = "WAV file without a data chunk";
        return false;
    }
    return true;
}

bool CheckOggPages(const std::string& bytes, std::size_t& pageBytes, std::size_t& commentBytes,
                   std::string& error)
{
    std::vector<std::string> packets;
    std::string packet;
    // Why the whole pages end before the file does; empty when they fill it.
    std::string cut;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = PageEnd(bytes, at, cut);
        if (end == 0)
            break;
        // A packet is its segments up to one shorter than 255 bytes, across pages.
        const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        const std::size_t table = at + kPageHeaderBytes;
        std::size_t segmentAt = table + segments;
        for (std::size_t i = 0; i < segments && packets.size() < kVorbisHeaderPackets; ++i) {
            const std::size_t length = static_cast<unsigned char>(bytes[table + i]);
            packet.append(bytes, segmentAt, length);
            segmentAt += length;
            if (length < 255) {
                packets.push_back(packet);
                packet.clear();
            }
        }
        at = end;
    }
    if (packets.size() < kVorbisHeaderPackets) {
        error = cut.empty() ? "OGG file without the three Vorbis headers" : cut;
        return false;
    }
    pageBytes = at;
    commentBytes = packets[1].size();
    return CheckCommentPacket(packets[1], error);
}

} // namespace Vessin
