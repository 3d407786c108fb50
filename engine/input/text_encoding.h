#pragma once
// Bytes as users' files hold them, to UTF-8 text and back. Both programs read data through
// here, so the command line computes exactly what the desktop program's Compute does.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ratemark {

enum class SourceEncoding { kUtf8, kUtf8WithByteOrderMark, kUtf16Le, kUtf16Be, kWindows1252 };

struct DecodedText {
    std::string utf8;  // without a byte-order mark
    SourceEncoding encoding = SourceEncoding::kUtf8;
};

// UTF-8 with its byte-order mark and UTF-16 with a byte-order mark, for the whole text;
// bytes that a marked encoding cannot decode become U+FFFD. Without a mark, each line (up to
// and with its line feed) that is valid UTF-8 is UTF-8 and every other line is Windows-1252
// (plain ASCII reads the same either way); `encoding` is then kWindows1252 when any line was.
DecodedText DecodeText(std::string_view bytes);

// Every byte maps to one character, so nothing is lost: the five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as web browsers decode them.
std::string Windows1252ToUtf8(std::string_view bytes);

// The classic report is Windows-1252: a character it cannot hold is written as '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// One code point of UTF-8 at `position`, which moves past it; nothing where no valid sequence
// starts (overlong forms, surrogates and values beyond U+10FFFF included), after which
// `position` has moved past that one byte.
std::optional<char32_t> NextCodePoint(std::string_view bytes, size_t& position);

bool IsValidUtf8(std::string_view bytes);
// Characters (code points) of valid UTF-8 text: a name's length as a user counts it.
size_t Utf8Length(std::string_view utf8);

}  // namespace ratemark
