#pragma once
// Bytes as users' files hold them, to UTF-8 text and back. Both programs read data through
// here, so the command line computes exactly what the desktop program's Compute does.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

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

}  // namespace ratemark
