#include "agreement/pair_table.h"

#include <algorithm>
#include <numeric>

namespace ratemark::agreement {

PairTable TabulatePair(std::span<const int32_t> first, std::span<const int32_t> second,
                       std::span<const int32_t> categories, std::vector<int32_t>& scratch) {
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
    for (size_t i = 0; i < used.size(); ++i) {
        scratch[static_cast<size_t>(used[i])] = static_cast<int32_t>(i);
        table.codes.push_back(categories[static_cast<size_t>(used[i])]);
    }
    const size_t q = used.size();
    table.counts.assign(q * q, 0);
    for (size_t unit = 0; unit < first.size(); ++unit) {
        const int32_t a = first[unit];
        const int32_t b = second[unit];
        if (a < 0 || b < 0) continue;
        ++table.counts[static_cast<size_t>(scratch[static_cast<size_t>(a)]) * q +
                       static_cast<size_t>(scratch[static_cast<size_t>(b)])];
    }
    for (const int32_t category : used) scratch[static_cast<size_t>(category)] = -1;
    return table;
}

PairTable TableFromCounts(std::vector<int32_t> codes, std::vector<int64_t> counts) {
    PairTable table;
    table.codes = std::move(codes);
    table.counts = std::move(counts);
    table.units = std::accumulate(table.counts.begin(), table.counts.end(), int64_t{0});
    return table;
}

}  // namespace ratemark::agreement
