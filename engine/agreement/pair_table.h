#pragma once
// Two coders' codes over the units both coded, as a square table over the union of their
// codes: rows the first coder, columns the second.
#include <cstdint>
#include <span>
#include <vector>

namespace ratemark::agreement {

struct PairTable {
    std::vector<int32_t> codes;   // ascending, every code either coder gave on a shared unit
    std::vector<int64_t> counts;  // codes.size()², row-major
    int64_t units = 0;            // units both coded

    size_t CategoryCount() const { return codes.size(); }
    int64_t Count(size_t row, size_t column) const { return counts[row * codes.size() + column]; }
};

// The table from two coders' rows of category positions (-1 where missing), the study's
// ascending categories, and a scratch vector of one slot per category (all -1, left so).
PairTable TabulatePair(std::span<const int32_t> first, std::span<const int32_t> second,
                       std::span<const int32_t> categories, std::vector<int32_t>& scratch);

// The table from explicit counts, for tests and published tables.
PairTable TableFromCounts(std::vector<int32_t> codes, std::vector<int64_t> counts);

}  // namespace ratemark::agreement
