// engine/math: a 64-bit digest of values, to tell cheaply whether what something is made from
// changed since the last look.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace Vessin {

// Folds values into one 64-bit digest. Two digests of different inputs are equal only by a
// collision of the hash; floats count by their bits, so -0.0 and 0.0 differ (a redo too many).
// Inline: digests are taken of thousands of small values at a time.
class Digest {
public:
    template <class T> void Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "strings and containers have Add overloads");
        AddBytes(&value, sizeof value);
    }
    void Add(const std::string& text)
    {
        AddWord(text.size());
        AddBytes(text.data(), text.size());
    }
    uint64_t Value() const { return mValue; }

private:
    void AddBytes(const void* bytes, std::size_t size)
    {
        const auto* at = static_cast<const unsigned char*>(bytes);
        for (; size >= sizeof(uint64_t); size -= sizeof(uint64_t), at += sizeof(uint64_t)) {
            uint64_t word = 0;
            std::memcpy(&word, at, sizeof word);
            AddWord(word);
        }
        if (size > 0) {
            uint64_t word = 0;
            std::memcpy(&word, at, size);
            AddWord(word ^ static_cast<uint64_t>(size) << 56);
        }
    }

    // One multiply-rotate round per word: every step is a bijection of the running value, so a
    // single changed word always changes the digest.
    void AddWord(uint64_t word)
    {
        mValue = (mValue ^ word) * 0x9e3779b97f4a7c15ull;
        mValue = mValue << 31 | mValue >> 33;
    }

    uint64_t mValue = 0xcbf29ce484222325ull;
};

} // namespace Vessin
