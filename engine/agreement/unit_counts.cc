#include "agreement/unit_counts.h"

#include <algorithm>

namespace ratemark::agreement {

size_t UnitCounts::PairableUnitCount() const {
    return static_cast<size_t>(
        std::count_if(codeCounts.begin(), codeCounts.end(), [](int32_t r) { return r >= 2; }));
}

namespace {
// Up to this many possible codes between the smallest and the largest, the used ones are marked
// in a table, not sorted out of all the codes.
constexpr int64_t kMarkedRange = int64_t{1} << 16;
// Up to this many categories a unit's codes are counted in a table, not sorted.
constexpr size_t kCountedCategories = 64;
}  // namespace

std::vector<int32_t> UsedCategories(const Ratings& ratings) {
    int64_t lowest = INT64_MAX;
    int64_t highest = INT64_MIN;
    for (const int32_t code : ratings.codes) {
        if (code == kMissingCode) continue;
        lowest = std::min<int64_t>(lowest, code);
        highest = std::max<int64_t>(highest, code);
    }
    if (lowest > highest) return {};
    if (highest - lowest < kMarkedRange) {
        std::vector<uint8_t> used(static_cast<size_t>(highest - lowest + 1), 0);
        for (const int32_t code : ratings.codes) {
            if (code != kMissingCode) used[static_cast<size_t>(code - lowest)] = 1;
        }
        std::vector<int32_t> codes;
        for (size_t i = 0; i < used.size(); ++i) {
            if (used[i] != 0) codes.push_back(static_cast<int32_t>(lowest + static_cast<int64_t>(i)));
        }
        return codes;
    }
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
    const size_t categoryCount = counts.categories.size();
    if (categoryCount <= kCountedCategories) {
        std::vector<int32_t> tally(categoryCount, 0);
        for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
            int32_t coded = 0;
            for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) {
                const int32_t code = ratings.Code(unit, coder);
                if (code == kMissingCode) continue;
                ++tally[static_cast<size_t>(PositionOf(counts.categories, code))];
                ++coded;
            }
            if (coded == 0) continue;
            for (size_t position = 0; position < categoryCount; ++position) {
                if (tally[position] == 0) continue;
                counts.entries.push_back({static_cast<int32_t>(position), tally[position]});
                tally[position] = 0;
            }
            counts.codeCounts.push_back(coded);
            counts.firstEntry.push_back(counts.entries.size());
        }
        return counts;
    }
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
