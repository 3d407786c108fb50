#pragma once
// Windows-1252, the classic report's encoding, to and from UTF-8.
#include <string>
#include <string_view>

namespace ratemark {

// Every byte maps to one character, so nothing is lost: the five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as web browsers decode them.
std::string Windows1252ToUtf8(std::string_view bytes);
void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// The classic report is Windows-1252: a character it cannot hold is written as '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

}  // namespace ratemark
