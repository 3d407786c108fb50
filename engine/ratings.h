#pragma once
// The data of a study as every reader makes it and every computation reads it: coder names in
// UTF-8 and, per unit, the codes its coders gave. Two forms: units × coders with a missing code
// where a coder did not code a unit (data texts and wide tables, which hold every cell), or
// only what was coded (long tables and annotation exports, where a unit has a few coders out of
// thousands).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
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

// One code that one coder gave a unit.
struct CodedCell {
    int32_t coder;
    int32_t code;  // never kMissingCode
    bool operator==(const CodedCell&) const = default;
};

struct Ratings {
    std::vector<std::string> coderNames;  // UTF-8, as read
    std::vector<std::string> unitIds;     // empty, or one per unit where the data named them
    int32_t unitCount = 0;
    // Units × coders: unit-major, unit u, coder c at u * CoderCount() + c. Empty in the
    // coded-only form.
    std::vector<int32_t> codes;
    // What was coded, where unitStart is not empty: unit u's codes are
    // cells[unitStart[u]] … cells[unitStart[u + 1] − 1], coders ascending.
    std::vector<size_t> unitStart;
    std::vector<CodedCell> cells;
    // Code -> label (UTF-8), sorted by code: words read as codes, a code book's categories
    // or a statistics file's value labels. Empty when plain numbers came without labels.
    std::vector<std::pair<int32_t, std::string>> categoryLabels{};
    CodeOrigin codeOrigin = CodeOrigin::kNumbers;

    int32_t CoderCount() const { return static_cast<int32_t>(coderNames.size()); }
    bool CodedOnly() const { return !unitStart.empty(); }
    // Unit u's codes in the coded-only form.
    std::span<const CodedCell> UnitCells(int32_t unit) const {
        return {cells.data() + unitStart[static_cast<size_t>(unit)],
                cells.data() + unitStart[static_cast<size_t>(unit) + 1]};
    }
    int32_t Code(int32_t unit, int32_t coder) const {
        if (!CodedOnly()) {
            return codes[static_cast<size_t>(unit) * coderNames.size() + static_cast<size_t>(coder)];
        }
        const std::span<const CodedCell> unitCells = UnitCells(unit);
        const auto found = std::lower_bound(unitCells.begin(), unitCells.end(), coder,
                                            [](const CodedCell& cell, int32_t c) { return cell.coder < c; });
        return found != unitCells.end() && found->coder == coder ? found->code : kMissingCode;
    }
    bool IsMissing(int32_t unit, int32_t coder) const { return Code(unit, coder) == kMissingCode; }
    // Words numbered in sorted order carry no order that a metric beyond nominal could use.
    bool CodesFromWords() const { return codeOrigin != CodeOrigin::kNumbers; }
    bool CodeOrderArbitrary() const { return codeOrigin == CodeOrigin::kWordsSorted; }
};

// The same ratings in the units × coders form (the classic run and the data text writer read
// that form; the classic limits keep it small there), and in the coded-only form.
Ratings AsUnitsByCoders(const Ratings& ratings);
Ratings AsCodedOnly(const Ratings& ratings);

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
