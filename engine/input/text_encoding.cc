#include "input/text_encoding.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ratemark {
namespace {

// 0x80 to 0x9F are the only bytes whose character differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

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

std::string DecodeUtf8Lenient(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t position = 0;
    while (position < bytes.size()) {
        const auto c = NextCodePoint(bytes, position);
        AppendUtf8(out, c.value_or(kReplacement));
    }
    return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<uint8_t>(bytes[i]);
        const auto b = static_cast<uint8_t>(bytes[i + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t first = unit(i);
        if (first >= 0xD800 && first <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t second = unit(i + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (first >= 0xD800 && first <= 0xDFFF) ? kReplacement : first);
    }
    if (i < bytes.size()) AppendUtf8(out, kReplacement);  // an odd byte at the end
    return out;
}

void AppendWindows1252(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        const auto value = static_cast<uint8_t>(byte);
        AppendUtf8(out, (value >= 0x80 && value < 0xA0) ? kHighControlRange[value - 0x80] : value);
    }
}

// Each line on its own: a report that an earlier run wrote in Windows-1252 and that was
// appended below UTF-8 data must not turn the names above it into mojibake. A line feed is
// never part of a UTF-8 sequence, so cutting there cuts no character.
DecodedText DecodeLineByLine(std::string_view bytes) {
    DecodedText decoded;
    decoded.utf8.reserve(bytes.size() + bytes.size() / 8);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t feed = bytes.find('\n', start);
        const size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
        const std::string_view line = bytes.substr(start, end - start);
        if (IsValidUtf8(line)) {
            decoded.utf8.append(line);
        } else {
            AppendWindows1252(decoded.utf8, line);
            decoded.encoding = SourceEncoding::kWindows1252;
        }
        start = end;
    }
    return decoded;
}

std::optional<char> Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == c) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

std::optional<char32_t> NextCodePoint(std::string_view bytes, size_t& position) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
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
    for (const char c : utf8) count += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    return count;
}

DecodedText DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return {DecodeUtf8Lenient(bytes.substr(3)), SourceEncoding::kUtf8WithByteOrderMark};
    }
    if (bytes.starts_with("\xFF\xFE")) return {DecodeUtf16(bytes.substr(2), false), SourceEncoding::kUtf16Le};
    if (bytes.starts_with("\xFE\xFF")) return {DecodeUtf16(bytes.substr(2), true), SourceEncoding::kUtf16Be};
    return DecodeLineByLine(bytes);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    AppendWindows1252(out, bytes);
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
