#include "input/text_encoding.h"

#include "text/utf8.h"
#include "text/windows_1252.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ratemark {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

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
            AppendWindows1252AsUtf8(decoded.utf8, line);
            decoded.encoding = SourceEncoding::kWindows1252;
        }
        start = end;
    }
    return decoded;
}

}  // namespace

DecodedText DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return {DecodeUtf8Lenient(bytes.substr(3)), SourceEncoding::kUtf8WithByteOrderMark};
    }
    if (bytes.starts_with("\xFF\xFE")) return {DecodeUtf16(bytes.substr(2), false), SourceEncoding::kUtf16Le};
    if (bytes.starts_with("\xFE\xFF")) return {DecodeUtf16(bytes.substr(2), true), SourceEncoding::kUtf16Be};
    return DecodeLineByLine(bytes);
}

}  // namespace ratemark
