#pragma once
// The data of a study as every reader makes it and every computation reads it: units ×
// coders, coder names in UTF-8, a missing code where a coder did not code a unit.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ratemark {

// A coder's code 999 marks a unit that this coder did not code (in tables an empty cell,
// NA or "." are read as this code too).
inline constexpr int32_t kMissingCode = 999;

// Where the codes' numbers come from: an interval, ratio or ordinal metric needs numbers
// whose order means something, which words numbered alphabetically do not have.
enum class CodeOrigin {
    kNumbers,          // the data held numbers (categoryLabels may name them)
    kWordsSorted,      // the data held words, numbered 1, 2, ... in sorted (byte) order
    kWordsInCodeBook,  // the data held words, numbered as a code book gives them
};

struct Ratings {
    std::vector<std::string> coderNames;  // UTF-8, as read
    std::vector<std::string> unitIds;     // empty, or one per unit where the data named them
    int32_t unitCount = 0;
    std::vector<int32_t> codes;  // unit-major: unit u, coder c at u * CoderCount() + c
    // Code -> label (UTF-8), sorted by code: words read as codes, a code book's categories
    // or a statistics file's value labels. Empty when plain numbers came without labels.
    std::vector<std::pair<int32_t, std::string>> categoryLabels{};
    CodeOrigin codeOrigin = CodeOrigin::kNumbers;

    int32_t CoderCount() const { return static_cast<int32_t>(coderNames.size()); }
    int32_t Code(int32_t unit, int32_t coder) const {
        return codes[static_cast<size_t>(unit) * coderNames.size() + static_cast<size_t>(coder)];
    }
    bool IsMissing(int32_t unit, int32_t coder) const { return Code(unit, coder) == kMissingCode; }
    // Words numbered in sorted order carry no order that a metric beyond nominal could use.
    bool CodesFromWords() const { return codeOrigin != CodeOrigin::kNumbers; }
    bool CodeOrderArbitrary() const { return codeOrigin == CodeOrigin::kWordsSorted; }
};

// What a reader accepts. The classic report has fixed limits (its layout and its messages
// name them); the analysis takes whatever fits in memory.
struct ReaderLimits {
    int32_t maxCoders = std::numeric_limits<int32_t>::max();
    int32_t maxUnits = std::numeric_limits<int32_t>::max();
    size_t maxNameLength = std::numeric_limits<size_t>::max();  // characters, not bytes

    static constexpr ReaderLimits Classic() { return {50, 999, 9}; }
    static constexpr ReaderLimits Unlimited() { return {}; }
};

}  // namespace ratemark
