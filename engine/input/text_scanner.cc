/*
 * Cuts a text into words and signed 32-bit integers from front to back. NextWord and NextInteger
 * share one position and one failure flag: a call that finds nothing to read sets the flag, and
 * from then on both return nothing. The details of a failed integer stay available through the
 * LastInteger methods. WordAsInteger stands apart and judges a word already cut out.
 */
#include "input/text_scanner.h"

#include <limits>

namespace ratemark {
namespace {

// Two above the maximum, not one: negated it is -2147483649, still below the 32-bit minimum, while
// -2147483648 itself is read exactly and accepted.
constexpr int64_t kAboveInt32 = int64_t{std::numeric_limits<int32_t>::max()} + 2;

// Digits from `position` on; the value saturates just beyond the 32-bit range so that a
// digit string of any length is still read to its end.
int64_t ReadDigits(std::string_view text, size_t& position) {
    int64_t value = 0;
    while (position < text.size() && IsDigit(text[position])) {
        value = value * 10 + (text[position] - '0');
        if (value > kAboveInt32) value = kAboveInt32;
        ++position;
    }
    return value;
}

}  // namespace

std::optional<int32_t> WordAsInteger(std::string_view word) {
    size_t position = 0;
    const int64_t value = ReadDigits(word, position);
    // Position 0 means no leading digit, which covers an empty word too; a position short of the
    // end means a tail, as in "12a".
    if (position == 0 || position != word.size() || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

void TextScanner::SkipWhiteSpace() {
    while (position_ < text_.size() && IsWhiteSpace(text_[position_])) ++position_;
}

std::optional<std::string_view> TextScanner::NextWord() {
    if (failed_) return std::nullopt;
    SkipWhiteSpace();
    const size_t start = position_;
    while (position_ < text_.size() && !IsWhiteSpace(text_[position_])) ++position_;
    if (position_ == start) {
        failed_ = true;
        return std::nullopt;
    }
    return text_.substr(start, position_ - start);
}

std::string_view TextScanner::LastIntegerWord() const {
    // Once 12 is read from "12abc", the next integer starts at "a"; walking back gives the message
    // the whole "12abc".
    size_t start = integerStart_;
    while (start > 0 && !IsWhiteSpace(text_[start - 1])) --start;
    size_t end = integerStart_;
    while (end < text_.size() && !IsWhiteSpace(text_[end])) ++end;
    return text_.substr(start, end - start);
}

std::optional<int32_t> TextScanner::NextInteger() {
    if (failed_) return std::nullopt;
    SkipWhiteSpace();
    integerStart_ = position_;
    bool negative = false;
    if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) {
        negative = text_[position_] == '-';
        ++position_;
    }
    const size_t digitsStart = position_;
    const int64_t magnitude = ReadDigits(text_, position_);
    const int64_t value = negative ? -magnitude : magnitude;
    outOfRange_ = position_ != digitsStart && (value > std::numeric_limits<int32_t>::max() ||
                                               value < std::numeric_limits<int32_t>::min());
    if (position_ == digitsStart || outOfRange_) {
        failed_ = true;
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace ratemark
