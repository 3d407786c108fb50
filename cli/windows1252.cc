/*
 * Each byte becomes one code point, from the table for 0x80 to 0x9F and otherwise its own value,
 * which is then appended as UTF-8.
 */
#include "windows1252.h"

#include <array>
#include <cstdint>

namespace ratemark {
namespace {

// 0x80 to 0x9F are the only bytes whose character differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, so `c` must stay below 0x10000; the table's largest entry is 0x2122.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // 0x20AC gives 0xE2 0x82 0xAC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Only a starting size: text rich in non-ASCII bytes outgrows it and reallocates.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        // Plain char may be signed; uncast, high bytes would be negative and miss the range test.
        const auto value = static_cast<uint8_t>(byte);
        if (value >= 0x80 && value < 0xA0) {
            AppendUtf8(out, kHighControlRange[value - 0x80]);
        } else {
            AppendUtf8(out, value);
        }
    }
    return out;
}

}  // namespace ratemark
