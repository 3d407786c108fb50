/*
 * Converts numeric arrays, either a matrix or three parallel columns, into Ratings with one code
 * per unit and coder, the coders of a unit side by side. Shape and names are checked first, then
 * each value passes through Classify, which sorts it into a code, a missing cell or a kind of
 * refusal. The first refused value ends the conversion with an InputError naming value, coder and
 * unit, so no partly filled ratings reach the caller. The overloads of Classify and ValueText hold
 * what differs between the value types; all else is shared.
 */
#include "ratings_from_arrays.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "input_error.h"

namespace ratemark::bindings {
namespace {

// kCode and kMissing are stored; the other kinds end in an error.
enum class CellKind { kCode, kMissing, kNotWhole, kOutOfRange, kMissingMark };

struct Cell {
    CellKind kind = CellKind::kCode;
    // For a refused kind this is only a filler and never reaches the ratings.
    int32_t code = kMissingCode;
};

// The limits are kept as int64_t so that a value is compared before it is narrowed.
constexpr int64_t kSmallestCode = std::numeric_limits<int32_t>::min();
constexpr int64_t kLargestCode = std::numeric_limits<int32_t>::max();

Cell WholeCell(int64_t whole, const CodeRules& rules) {
    // The caller's own missing value is tested first. So missing=999 turns 999 into an empty cell
    // instead of a refusal, and a mark outside the 32-bit range, such as -9999999999, works as
    // well.
    if (rules.missing && whole == *rules.missing) return {CellKind::kMissing, kMissingCode};
    if (whole < kSmallestCode || whole > kLargestCode) return {CellKind::kOutOfRange, 0};
    if (whole == kMissingCode) return {CellKind::kMissingMark, 0};
    return {CellKind::kCode, static_cast<int32_t>(whole)};
}

Cell Classify(double value, const CodeRules& rules) {
    if (std::isnan(value)) return {CellKind::kMissing, kMissingCode};
    // Infinity equals its own truncation, so it needs the separate test. A value such as 2.5 is
    // refused rather than rounded.
    if (!std::isfinite(value) || std::trunc(value) != value) return {CellKind::kNotWhole, 0};
    // Beyond ±2^62 the cast below would overflow; such a value is out of range anyway.
    if (std::fabs(value) > 4.0e18) return {CellKind::kOutOfRange, 0};
    return WholeCell(static_cast<int64_t>(value), rules);
}

// A 64-bit integer has no NaN, so only the caller's missing value can mark an empty cell.
Cell Classify(int64_t value, const CodeRules& rules) { return WholeCell(value, rules); }

// R's integers: the smallest int32 is NA.
Cell Classify(int32_t value, const CodeRules& rules) {
    // This comes before the caller's rule, so NA is missing whatever that rule says.
    if (value == std::numeric_limits<int32_t>::min()) return {CellKind::kMissing, kMissingCode};
    return WholeCell(value, rules);
}

std::string ValueText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
std::string ValueText(int64_t value) { return std::to_string(value); }
std::string ValueText(int32_t value) { return std::to_string(value); }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The text is put together only once a cell has been refused, so good data pay nothing for it. It
// never returns, which lets the callers go straight on to storing the code.
template <typename Value>
[[noreturn]] void RefuseCell(CellKind kind, Value value, const std::string& coder, const std::string& unit) {
    const std::string where = "code " + ValueText(value) + " of coder " + Quoted(coder) + " for unit " + Quoted(unit);
    switch (kind) {
        case CellKind::kNotWhole:
            throw InputError(where + " is not a whole number: codes must be whole numbers");
        case CellKind::kOutOfRange:
            throw InputError(where + " is beyond the 32-bit range of codes (-2147483648 to 2147483647)");
        // Only kMissingMark gets here, as callers ask Refused first.
        default:
            throw InputError(where + ": 999 is the mark of a missing code; recode that category, or give "
                                     "missing=999 if 999 means 'not coded' in these data");
    }
}

bool Refused(CellKind kind) { return kind != CellKind::kCode && kind != CellKind::kMissing; }

// A unit as messages name it: by its id, or by its number from 1.
std::string UnitName(const std::vector<std::string>& unitIds, int64_t unit) {
    // An empty id list fails the test for every unit, so unit 0 is then called "1".
    if (static_cast<size_t>(unit) < unitIds.size()) return unitIds[static_cast<size_t>(unit)];
    return std::to_string(unit + 1);
}

void CheckUnitIds(const std::vector<std::string>& unitIds, int64_t units) {
    // No ids at all is allowed; a list of any other length than the units is not.
    if (!unitIds.empty() && static_cast<int64_t>(unitIds.size()) != units) {
        throw InputError("the unit ids do not match the units");
    }
}

void CheckShape(int64_t units, size_t coders) {
    if (coders == 0) throw InputError("the data name no coders");
    if (units == 0) throw InputError("the data hold no units");
    // unitCount is a 32-bit integer, so this must hold before the casts in both conversions.
    if (units > std::numeric_limits<int32_t>::max()) {
        throw InputError("the data hold " + std::to_string(units) + " units; at most 2147483647 are possible");
    }
}

}  // namespace

template <typename Value>
Ratings RatingsFromWide(const CodeMatrix<Value>& matrix, std::vector<std::string> coderNames,
                        std::vector<std::string> unitIds, const CodeRules& rules) {
    // The result is sized by the names but filled by the matrix's coder count, so the two must
    // agree before the loop.
    if (static_cast<int64_t>(coderNames.size()) != matrix.coders) {
        throw InputError("the coder names do not match the matrix's coders");
    }
    CheckShape(matrix.units, coderNames.size());
    CheckUnitIds(unitIds, matrix.units);
    Ratings ratings;
    ratings.unitCount = static_cast<int32_t>(matrix.units);
    ratings.codes.resize(static_cast<size_t>(matrix.units) * coderNames.size());
    size_t at = 0;
    for (int64_t unit = 0; unit < matrix.units; ++unit) {
        // Strides count elements, not bytes, which lets one loop read both layouts. For 4 units
        // and 3 coders stored by rows the strides are 3 and 1, and unit 2, coder 1 is element 7;
        // stored by columns they are 1 and 4, and it is element 6.
        const Value* row = matrix.data + unit * matrix.unitStride;
        for (int64_t coder = 0; coder < matrix.coders; ++coder) {
            const Value value = row[coder * matrix.coderStride];
            const Cell cell = Classify(value, rules);
            if (Refused(cell.kind)) {
                RefuseCell(cell.kind, value, coderNames[static_cast<size_t>(coder)], UnitName(unitIds, unit));
            }
            // The index simply counts up, so the result is ordered by unit whatever the layout of
            // the source.
            ratings.codes[at++] = cell.code;
        }
    }
    // The names move only now because the error messages in the loop still need them.
    ratings.coderNames = std::move(coderNames);
    ratings.unitIds = std::move(unitIds);
    return ratings;
}

template <typename Index, typename Value>
Ratings RatingsFromLong(const LongColumns<Index, Value>& columns, std::vector<std::string> coderNames,
                        std::vector<std::string> unitIds, const CodeRules& rules) {
    const size_t rows = columns.codes.size();
    if (columns.units.size() != rows || columns.coders.size() != rows) {
        throw InputError("the unit, coder and code columns differ in length");
    }
    if (rows == 0) throw InputError("the table has no rows");
    CheckShape(columns.unitCount, coderNames.size());
    CheckUnitIds(unitIds, columns.unitCount);
    const size_t coderCount = coderNames.size();
    Ratings ratings;
    ratings.unitCount = static_cast<int32_t>(columns.unitCount);
    // Every cell starts as missing, so a unit and coder pair without a row stays that way.
    ratings.codes.assign(static_cast<size_t>(columns.unitCount) * coderCount, kMissingCode);
    // A row that leaves the code empty still says the coder saw the unit: a second row for the
    // same unit and coder is refused either way, as the table reader refuses it.
    std::vector<bool> given(ratings.codes.size(), false);
    // The same order as in the wide conversion: with 3 coders, unit 2 and coder 1 give cell 2 * 3
    // + 1 = 7.
    const auto cellOf = [&](size_t row) {
        return static_cast<size_t>(columns.units[row]) * coderCount + static_cast<size_t>(columns.coders[row]);
    };
    for (size_t row = 0; row < rows; ++row) {
        const Index unit = columns.units[row];
        const Index coder = columns.coders[row];
        // Indexes count from 0 and a negative one means that the row names nothing. This is tested
        // before the casts below, which would turn it into a huge unsigned number.
        if (unit < 0) throw InputError("row " + std::to_string(row + 1) + " names no unit");
        if (coder < 0) throw InputError("row " + std::to_string(row + 1) + " names no coder");
        if (static_cast<int64_t>(unit) >= columns.unitCount || static_cast<size_t>(coder) >= coderCount) {
            throw InputError("row " + std::to_string(row + 1) + ": unit or coder index beyond the named ones");
        }
        // Computed only after both indexes are known to be in range, since it indexes given and
        // codes directly.
        const size_t at = cellOf(row);
        if (given[at]) {
            // The earlier row is searched for only when a repeat is found, which saves storing a
            // row number per cell. The search must end, because an earlier row set given[at]. Rows
            // are reported from 1.
            size_t first = 0;
            while (cellOf(first) != at) ++first;
            throw InputError("coder " + Quoted(coderNames[static_cast<size_t>(coder)]) + " coded unit " +
                             Quoted(UnitName(unitIds, unit)) + " twice (rows " + std::to_string(first + 1) + " and " +
                             std::to_string(row + 1) + ")");
        }
        given[at] = true;
        const Value value = columns.codes[row];
        const Cell cell = Classify(value, rules);
        if (Refused(cell.kind)) {
            RefuseCell(cell.kind, value, coderNames[static_cast<size_t>(coder)], UnitName(unitIds, unit));
        }
        ratings.codes[at] = cell.code;
    }
    ratings.coderNames = std::move(coderNames);
    ratings.unitIds = std::move(unitIds);
    return ratings;
}

// The templates are defined in this source file, so other sources can link only to the
// combinations listed here. A new value or index type needs its own line, and a new value type
// also needs overloads of Classify and ValueText.
template Ratings RatingsFromWide(const CodeMatrix<double>&, std::vector<std::string>,
                                 std::vector<std::string>, const CodeRules&);
template Ratings RatingsFromWide(const CodeMatrix<int64_t>&, std::vector<std::string>,
                                 std::vector<std::string>, const CodeRules&);
template Ratings RatingsFromWide(const CodeMatrix<int32_t>&, std::vector<std::string>,
                                 std::vector<std::string>, const CodeRules&);
// Long columns pair 64-bit indexes with double or 64-bit codes, and 32-bit indexes with double or
// 32-bit codes.
template Ratings RatingsFromLong(const LongColumns<int64_t, double>&, std::vector<std::string>,
                                 std::vector<std::string>, const CodeRules&);
template Ratings RatingsFromLong(const LongColumns<int64_t, int64_t>&, std::vector<std::string>,
                                 std::vector<std::string>, const CodeRules&);
template Ratings RatingsFromLong(const LongColumns<int32_t, double>&, std::vector<std::string>,
                                 std::vector<std::string>, const CodeRules&);
template Ratings RatingsFromLong(const LongColumns<int32_t, int32_t>&, std::vector<std::string>,
                                 std::vector<std::string>, const CodeRules&);

}  // namespace ratemark::bindings
