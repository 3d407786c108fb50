#pragma once
// UTF-8, the engine's text inside: reading code points, checking, counting, writing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ratemark {

// One code point of UTF-8 at `position`, which moves past it; nothing where no valid sequence
// starts (overlong forms, surrogates and values beyond U+10FFFF included), after which
// `position` has moved past that one byte.
std::optional<char32_t> NextCodePoint(std::string_view bytes, size_t& position);

bool IsValidUtf8(std::string_view bytes);
// Characters (code points) of valid UTF-8 text: a name's length as a user counts it.
size_t Utf8Length(std::string_view utf8);

void AppendUtf8(std::string& out, char32_t c);

}  // namespace ratemark
