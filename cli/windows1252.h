#pragma once
// Windows-1252 bytes (the engine's messages and reports) to UTF-8 for a terminal.
#include <string>
#include <string_view>

namespace ratemark {

// Every byte maps to one character, so nothing is lost: the five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as web browsers decode them. glibc's iconv refuses those bytes, and coder names
// are copied into the report byte for byte, so they can occur.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace ratemark
