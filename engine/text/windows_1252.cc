/*
 * Converts by way of code points. One table covers 0x80 to 0x9F in both directions: decoding
 * indexes it by byte, encoding searches it by character, and outside that range byte and code
 * point are equal.
 */
#include "text/windows_1252.h"

#include <array>
#include <cstdint>
#include <optional>

#include "text/utf8.h"

namespace ratemark {
namespace {

// 0x80 to 0x9F are the only bytes whose character differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> Windows1252Byte(char32_t c) {
    // U+0080 to U+009F must go through the search: U+0081 is in the table and maps back to its
    // byte, while U+0080 is not and has no byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == c) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        const auto value = static_cast<uint8_t>(byte);
        AppendUtf8(out, (value >= 0x80 && value < 0xA0) ? kHighControlRange[value - 0x80] : value);
    }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    AppendWindows1252AsUtf8(out, bytes);
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t position = 0;
    while (position < utf8.size()) {
        const auto c = NextCodePoint(utf8, position);
        out.push_back(c ? Windows1252Byte(*c).value_or('?') : '?');
    }
    return out;
}

}  // namespace ratemark
