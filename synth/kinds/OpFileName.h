// The file name of the file kinds, kept in their unsigned values: value `first` is the name length in
// characters, the 64 values after it hold up to 256 characters, four per value, the lowest byte first.
// The name is used as stored, as a path relative to the working directory (it is handed to the file
// reader as it is, never to a shell).
#pragma once

#include "synth/Op.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint32_t kFileNameWords = 64;
inline constexpr uint32_t kFileNameMaxChars = 4 * kFileNameWords; // 256

// The stored name. The length is held to 256 characters and to the words the operator really has; the
// name ends early at a zero byte. Hostile values give a shorter name, never a read past the values.
inline std::string UnpackFileName(COp& op, uint32_t first = 0) {
    std::string name;
    const uint32_t count = op.UnsignedValueCount();
    if (first >= count) return name;
    const uint32_t words = std::min(kFileNameWords, count - first - 1);
    const uint32_t length = std::min({op.UnsignedValue(first), kFileNameMaxChars, 4 * words});
    name.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t word = op.UnsignedValue(first + 1 + i / 4);
        const char c = static_cast<char>((word >> (8 * (i % 4))) & 0xFFu);
        if (c == '\0') break;
        name.push_back(c);
    }
    return name;
}

// Stores `name` (its first 256 characters, or fewer when the operator has fewer words) the same way;
// unused words are zeroed.
inline void PackFileName(COp& op, std::string_view name, uint32_t first = 0) {
    const uint32_t count = op.UnsignedValueCount();
    if (first >= count) return;
    const uint32_t words = std::min(kFileNameWords, count - first - 1);
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(name.size(), 4 * words));
    op.UnsignedValue(first) = length;
    for (uint32_t w = 0; w < words; ++w) {
        uint32_t word = 0;
        for (uint32_t b = 0; b < 4 && 4 * w + b < length; ++b)
            word |= static_cast<uint32_t>(static_cast<unsigned char>(name[4 * w + b])) << (8 * b);
        op.UnsignedValue(first + 1 + w) = word;
    }
}
