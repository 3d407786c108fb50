#include "agreement/unit_counts.h"

#include <algorithm>

namespace ratemark::agreement {

size_t UnitCounts::PairableUnitCount() const {
    return static_cast<size_t>(
        std::count_if(codeCounts.begin(), codeCounts.end(), [](int32_t r) { return r >= 2; }));
}

std::vector<int32_t> UsedCategories(const Ratings& ratings) {
    std::vector<int32_t> codes;
    codes.reserve(ratings.codes.size());
    for (const int32_t code : ratings.codes) {
        if (code != kMissingCode) codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

namespace {
int32_t PositionOf(std::span<const int32_t> categories, int32_t code) {
    return static_cast<int32_t>(std::lower_bound(categories.begin(), categories.end(), code) -
                                categories.begin());
}
}  // namespace

UnitCounts CountUnits(const Ratings& ratings) {
    UnitCounts counts;
    counts.categories = UsedCategories(ratings);
    counts.firstEntry.push_back(0);
    std::vector<int32_t> positions;
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        positions.clear();
        for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) {
            const int32_t code = ratings.Code(unit, coder);
            if (code != kMissingCode) positions.push_back(PositionOf(counts.categories, code));
        }
        if (positions.empty()) continue;
        std::sort(positions.begin(), positions.end());
        for (size_t i = 0; i < positions.size();) {
            size_t j = i;
            while (j < positions.size() && positions[j] == positions[i]) ++j;
            counts.entries.push_back({positions[i], static_cast<int32_t>(j - i)});
            i = j;
        }
        counts.codeCounts.push_back(static_cast<int32_t>(positions.size()));
        counts.firstEntry.push_back(counts.entries.size());
    }
    return counts;
}

std::vector<int32_t> CategoryPositionsByCoder(const Ratings& ratings,
                                              std::span<const int32_t> categories) {
    const auto units = static_cast<size_t>(ratings.unitCount);
    std::vector<int32_t> positions(units * static_cast<size_t>(ratings.CoderCount()), -1);
    for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) {
        int32_t* row = positions.data() + static_cast<size_t>(coder) * units;
        for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
            const int32_t code = ratings.Code(unit, coder);
            if (code != kMissingCode) row[unit] = PositionOf(categories, code);
        }
    }
    return positions;
}

}  // namespace ratemark::agreement
