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

// The word as a decimal integer (digits only, no sign), if it is one and fits 32 bits.
std::optional<int32_t> WordAsInteger(std::string_view word);

class TextScanner {
public:
    explicit TextScanner(std::string_view text) : text_(text) {}

    // The next maximal run of non-white characters; nothing when only white space is left.
    std::optional<std::string_view> NextWord();
    // An optional sign and decimal digits that fit 32 bits, after white space. Like a
    // stream, the scanner stays failed after the first unreadable integer.
    std::optional<int32_t> NextInteger();
    // The whole word in which the last NextInteger started (for messages), and whether only
    // white space was left there.
    std::string_view LastIntegerWord() const;
    bool LastIntegerAtEnd() const { return integerStart_ >= text_.size(); }
    // Whether the last NextInteger failed on digits beyond the 32-bit range, rather than on a
    // word that is no number.
    bool LastIntegerOutOfRange() const { return outOfRange_; }

private:
    void SkipWhiteSpace();

    std::string_view text_;
    size_t position_ = 0;
    size_t integerStart_ = 0;
    bool failed_ = false;
    bool outOfRange_ = false;
};

}  // namespace ratemark
