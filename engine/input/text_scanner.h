#pragma once
// Words and integers from the data text, taken the way a C++ input stream in the C locale
// takes them with its formatted extraction.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ratemark {

// Blank, tab, line feed, carriage return, vertical tab, form feed.
constexpr bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal integer at the start of `text` (digits only, no sign), if it fits 32 bits.
std::optional<int32_t> LeadingInteger(std::string_view text);

class TextScanner {
public:
    explicit TextScanner(std::string_view text) : text_(text) {}

    // The next maximal run of non-white characters; nothing when only white space is left.
    std::optional<std::string_view> NextWord();
    // An optional sign and decimal digits that fit 32 bits, after white space. Like a
    // stream, the scanner stays failed after the first unreadable integer.
    std::optional<int32_t> NextInteger();

private:
    void SkipWhiteSpace();

    std::string_view text_;
    size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace ratemark
