/*
 * Makes text fit for display by walking it one code point at a time, copying printable ones and
 * putting a question mark for the rest.
 */
#include "output/shown_text.h"

#include "input/text_encoding.h"

namespace ratemark {
namespace {

constexpr bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// Characters never outnumber bytes, so this limit cuts nothing.
std::string ShownText(std::string_view utf8) { return ShownText(utf8, utf8.size()); }

std::string ShownText(std::string_view utf8, size_t maxCharacters) {
    std::string shown;
    shown.reserve(utf8.size());
    size_t characters = 0;
    size_t position = 0;
    while (position < utf8.size() && characters < maxCharacters) {
        const size_t start = position;
        const auto c = NextCodePoint(utf8, position);
        if (c && !IsControl(*c)) {
            shown.append(utf8.substr(start, position - start));
        } else {
            shown.push_back('?');
        }
        ++characters;
    }
    // Text of exactly maxCharacters gets no dots.
    if (position < utf8.size()) shown.append("...");
    return shown;
}

}  // namespace ratemark
