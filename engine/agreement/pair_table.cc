#include "agreement/pair_table.h"

#include <algorithm>

namespace ratemark::agreement {
namespace {
// Up to this many cells a pair is counted in a full square; beyond, its units are sorted.
constexpr size_t kDenseTableCells = 4096;
}  // namespace

std::vector<int64_t> PairTable::DenseCounts() const {
    std::vector<int64_t> counts(codes.size() * codes.size(), 0);
    for (const TableCell& cell : cells) {
        counts[static_cast<size_t>(cell.row) * codes.size() + static_cast<size_t>(cell.column)] =
            cell.count;
    }
    return counts;
}

namespace {

// Few study categories: one pass over the units into a square over all of them, with row and
// column 0 for the missing code, so that the units' loop (the analysis' innermost) needs no
// branch; the table keeps the categories used on shared units, in the same order as below.
PairTable TabulateOverStudyCategories(std::span<const int32_t> first,
                                      std::span<const int32_t> second,
                                      std::span<const int32_t> categories) {
    const size_t side = categories.size() + 1;
    std::vector<int32_t> grid(side * side, 0);
    // The pair of positions (a, b) counts in cell (a + 1, b + 1): from one cell in, the
    // offset is a * side + b, which stays inside the grid for a and b down to -1.
    const auto stride = static_cast<int32_t>(side);
    int32_t* const inner = grid.data() + side + 1;
    for (size_t unit = 0; unit < first.size(); ++unit) ++inner[first[unit] * stride + second[unit]];
    std::vector<int64_t> margins(side, 0);
    size_t filled = 0;
    for (size_t row = 1; row < side; ++row) {
        for (size_t column = 1; column < side; ++column) {
            const int32_t count = grid[row * side + column];
            margins[row] += count;
            margins[column] += count;
            filled += count != 0 ? 1 : 0;
        }
    }
    PairTable table;
    table.cells.reserve(filled);  // every pair keeps its table to the end of the study
    table.codes.reserve(static_cast<size_t>(
        std::count_if(margins.begin() + 1, margins.end(), [](int64_t margin) { return margin != 0; })));
    std::vector<int32_t> position(side, -1);
    for (size_t category = 1; category < side; ++category) {
        if (margins[category] == 0) continue;
        position[category] = static_cast<int32_t>(table.codes.size());
        table.codes.push_back(categories[category - 1]);
    }
    for (size_t row = 1; row < side; ++row) {
        for (size_t column = 1; column < side; ++column) {
            const int32_t count = grid[row * side + column];
            if (count == 0) continue;
            table.cells.push_back({position[row], position[column], count});
            table.units += count;
        }
    }
    return table;
}

}  // namespace

PairTable TabulatePair(std::span<const int32_t> first, std::span<const int32_t> second,
                       std::span<const int32_t> categories, std::vector<int32_t>& scratch) {
    if ((categories.size() + 1) * (categories.size() + 1) <= kDenseTableCells) {
        return TabulateOverStudyCategories(first, second, categories);
    }
    PairTable table;
    // scratch[category] = 0 marks a used category, then holds its position in the table.
    std::vector<int32_t> used;
    for (size_t unit = 0; unit < first.size(); ++unit) {
        const int32_t a = first[unit];
        const int32_t b = second[unit];
        if (a < 0 || b < 0) continue;
        ++table.units;
        for (const int32_t category : {a, b}) {
            if (scratch[static_cast<size_t>(category)] < 0) {
                scratch[static_cast<size_t>(category)] = 0;
                used.push_back(category);
            }
        }
    }
    std::sort(used.begin(), used.end());
    table.codes.reserve(used.size());
    for (size_t i = 0; i < used.size(); ++i) {
        scratch[static_cast<size_t>(used[i])] = static_cast<int32_t>(i);
        table.codes.push_back(categories[static_cast<size_t>(used[i])]);
    }
    const size_t q = used.size();
    const auto key = [&](size_t unit) {
        return static_cast<uint64_t>(scratch[static_cast<size_t>(first[unit])]) * q +
               static_cast<uint64_t>(scratch[static_cast<size_t>(second[unit])]);
    };
    const auto cell = [&](uint64_t cellKey, int64_t count) {
        table.cells.push_back({static_cast<int32_t>(cellKey / q),
                               static_cast<int32_t>(cellKey % q), count});
    };
    if (q * q <= kDenseTableCells) {
        std::vector<int64_t> counts(q * q, 0);
        for (size_t unit = 0; unit < first.size(); ++unit) {
            if (first[unit] >= 0 && second[unit] >= 0) ++counts[key(unit)];
        }
        for (uint64_t k = 0; k < counts.size(); ++k) {
            if (counts[k] > 0) cell(k, counts[k]);
        }
    } else {
        // Many codes: sort the cell keys and count their runs.
        std::vector<uint64_t> keys;
        keys.reserve(static_cast<size_t>(table.units));
        for (size_t unit = 0; unit < first.size(); ++unit) {
            if (first[unit] >= 0 && second[unit] >= 0) keys.push_back(key(unit));
        }
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < keys.size();) {
            size_t j = i;
            while (j < keys.size() && keys[j] == keys[i]) ++j;
            cell(keys[i], static_cast<int64_t>(j - i));
            i = j;
        }
    }
    for (const int32_t category : used) scratch[static_cast<size_t>(category)] = -1;
    return table;
}

PairTable TableFromCounts(std::vector<int32_t> codes, std::span<const int64_t> counts) {
    PairTable table;
    table.codes = std::move(codes);
    const size_t q = table.codes.size();
    for (size_t row = 0; row < q; ++row) {
        for (size_t column = 0; column < q; ++column) {
            const int64_t count = counts[row * q + column];
            if (count == 0) continue;
            table.cells.push_back({static_cast<int32_t>(row), static_cast<int32_t>(column), count});
            table.units += count;
        }
    }
    return table;
}

}  // namespace ratemark::agreement
