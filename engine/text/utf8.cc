/*
 * Converts between UTF-8 bytes and code points, six payload bits to each continuation byte. All
 * strictness sits in the decoder: the validity check merely calls it until it fails or the text
 * ends. Counting decodes nothing and so relies on text already known to be valid.
 */
#include "text/utf8.h"

#include <cstdint>

namespace ratemark {

// Expects a real code point, since surrogates and values above 0x10FFFF are not filtered out here.
// U+20AC takes the three-byte branch and becomes 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<char32_t> NextCodePoint(std::string_view bytes, size_t& position) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    // This read has no bounds check, so position must be below bytes.size() on entry.
    const uint8_t lead = byte(position++);
    if (lead < 0x80) return lead;
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, value = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, value = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, value = lead & 0x07u, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (position + static_cast<size_t>(length) > bytes.size()) return std::nullopt;
    for (int i = 0; i < length; ++i) {
        const uint8_t next = byte(position + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3Fu);
    }
    // The bytes 0xC0 0x80 decode to 0, below the two-byte minimum of 0x80, and are refused. The
    // upper limit matters because a lead of 0xF7 could reach 0x1FFFFF.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    position += static_cast<size_t>(length);
    return value;
}

bool IsValidUtf8(std::string_view bytes) {
    size_t position = 0;
    while (position < bytes.size()) {
        if (!NextCodePoint(bytes, position)) return false;
    }
    return true;
}

size_t Utf8Length(std::string_view utf8) {
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others counts one byte per
    // character.
    for (const char c : utf8) count += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace ratemark
