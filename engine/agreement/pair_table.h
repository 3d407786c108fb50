#pragma once
// Two coders' codes over the units both coded, as a square table over the union of their
// codes: rows the first coder, columns the second. Only filled cells are kept, so a pair
// with hundreds of codes costs its units, not the square of its codes.
#include <cstdint>
#include <span>
#include <vector>

namespace ratemark::agreement {

struct TableCell {
    int32_t row;     // position in PairTable::codes
    int32_t column;  // position in PairTable::codes
    int64_t count;   // > 0
};

struct PairTable {
    std::vector<int32_t> codes;   // ascending, every code either coder gave on a shared unit
    std::vector<TableCell> cells;  // filled cells, row by row, columns ascending
    int64_t units = 0;             // units both coded

    size_t CategoryCount() const { return codes.size(); }
    // All codes.size()² counts, row-major.
    std::vector<int64_t> DenseCounts() const;
};

// The table from two coders' rows of category positions (-1 where missing), the study's
// ascending categories, and a scratch vector of one slot per category (all -1, left so).
PairTable TabulatePair(std::span<const int32_t> first, std::span<const int32_t> second,
                       std::span<const int32_t> categories, std::vector<int32_t>& scratch);

// The table from all its counts (codes.size()², row-major), for published tables.
PairTable TableFromCounts(std::vector<int32_t> codes, std::span<const int64_t> counts);

}  // namespace ratemark::agreement
