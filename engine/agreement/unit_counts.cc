/*
 * Reduces ratings to counts per category, by unit and by coder. UsedCategories fixes the ascending
 * list of codes, CategoryIndex turns a code into its position in that list, and the tallies store
 * positions in place of codes. Tallies lie in one flat array cut up by firstEntry offsets, so a
 * unit or coder costs space only for the categories it used. Positions mean something only
 * together with the list they were made from, so the same categories have to accompany them.
 */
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
// Up to this many codes a unit's categories are put in order by insertion.
constexpr size_t kSortedByInsertion = 16;
}  // namespace

namespace {

// Calls `visit` with every code of the ratings, in either form; the missing code too.
template <typename Visit>
void ForEachCode(const Ratings& ratings, Visit visit) {
    if (ratings.CodedOnly()) {
        for (const CodedCell& cell : ratings.cells) visit(cell.code);
    } else {
        for (const int32_t code : ratings.codes) visit(code);
    }
}

}  // namespace

std::vector<int32_t> UsedCategories(const Ratings& ratings) {
    // The bounds start crossed, so they stay crossed when no code is found and the result is
    // empty. They are 64 bits wide because the distance between two 32-bit codes may not fit in 32
    // bits.
    int64_t lowest = INT64_MAX;
    int64_t highest = INT64_MIN;
    size_t coded = 0;
    ForEachCode(ratings, [&](int32_t code) {
        if (code == kMissingCode) return;
        lowest = std::min<int64_t>(lowest, code);
        highest = std::max<int64_t>(highest, code);
        ++coded;
    });
    if (lowest > highest) return {};
    // Codes 0 and 65535 still use the table, with 65536 marks; 0 and 65536 are sorted instead.
    // Reading the marks from low to high gives ascending codes without duplicates, as the sorted
    // path does.
    if (highest - lowest < kMarkedRange) {
        std::vector<uint8_t> used(static_cast<size_t>(highest - lowest + 1), 0);
        ForEachCode(ratings, [&](int32_t code) {
            if (code != kMissingCode) used[static_cast<size_t>(code - lowest)] = 1;
        });
        std::vector<int32_t> codes;
        for (size_t i = 0; i < used.size(); ++i) {
            if (used[i] != 0) codes.push_back(static_cast<int32_t>(lowest + static_cast<int64_t>(i)));
        }
        return codes;
    }
    std::vector<int32_t> codes;
    codes.reserve(coded);
    ForEachCode(ratings, [&](int32_t code) {
        if (code != kMissingCode) codes.push_back(code);
    });
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// Keeps a view of `categories`, not a copy: the list must outlive the index and stay unchanged. It
// must also be ascending, as the ends are taken for the smallest and largest code.
CategoryIndex::CategoryIndex(std::span<const int32_t> categories) : categories_(categories) {
    if (categories.empty()) return;
    const int64_t range = static_cast<int64_t>(categories.back()) - categories.front();
    // An empty table_ is what makes operator() fall back to binary search.
    if (range >= kMarkedRange) return;
    lowest_ = categories.front();
    // Categories 1, 2, 5 give the table 0, 1, −1, −1, 2; the −1 marks codes that are not
    // categories.
    table_.assign(static_cast<size_t>(range + 1), -1);
    for (size_t i = 0; i < categories.size(); ++i) {
        table_[static_cast<size_t>(categories[i] - lowest_)] = static_cast<int32_t>(i);
    }
}

UnitCounts CountUnits(const Ratings& ratings) {
    if (!ratings.CodedOnly()) return CountUnits(AsCodedOnly(ratings));
    UnitCounts counts;
    counts.categories = UsedCategories(ratings);
    const CategoryIndex positionOf(counts.categories);
    counts.firstEntry.reserve(static_cast<size_t>(ratings.unitCount) + 1);
    // The leading 0 makes firstEntry one longer than codeCounts, so the end of the last unit can
    // be read like that of the others.
    counts.firstEntry.push_back(0);
    counts.codeCounts.reserve(static_cast<size_t>(ratings.unitCount));
    counts.entries.reserve(ratings.cells.size());
    std::vector<int32_t> positions;
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        const std::span<const CodedCell> cells = ratings.UnitCells(unit);
        // Units without codes get no record, so an index into the counts is not a data row.
        // DisagreementPerUnit rebuilds the link by skipping the same rows.
        if (cells.empty()) continue;
        positions.clear();
        for (const CodedCell& cell : cells) positions.push_back(positionOf(cell.code));
        if (positions.size() <= kSortedByInsertion) {
            for (size_t i = 1; i < positions.size(); ++i) {
                const int32_t moving = positions[i];
                size_t j = i;
                for (; j > 0 && positions[j - 1] > moving; --j) positions[j] = positions[j - 1];
                positions[j] = moving;
            }
        } else {
            std::sort(positions.begin(), positions.end());
        }
        // Equal positions are now neighbours and each run becomes one entry: 0, 2, 2 gives {0, 1}
        // and {2, 2}, with a code count of 3.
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

CoderTallies TallyCoders(const Ratings& ratings, std::span<const int32_t> categories) {
    const auto coders = static_cast<size_t>(ratings.CoderCount());
    const CategoryIndex positionOf(categories);
    CoderTallies tallies;
    tallies.coded.assign(coders, 0);
    for (const CodedCell& cell : ratings.cells) ++tallies.coded[static_cast<size_t>(cell.coder)];
    // The codes coder by coder, then each coder's categories counted in one scratch row.
    std::vector<size_t> start(coders + 1, 0);
    // Running sums give each coder a block in byCoder: counts 3, 0, 2 give the starts 0, 3, 3, 5.
    // A coder without codes has an empty block.
    for (size_t g = 0; g < coders; ++g) start[g + 1] = start[g] + static_cast<size_t>(tallies.coded[g]);
    std::vector<int32_t> byCoder(ratings.cells.size());
    // A separate copy serves as write cursors, since `start` is still needed to delimit the
    // blocks.
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (const CodedCell& cell : ratings.cells) byCoder[next[static_cast<size_t>(cell.coder)]++] = positionOf(cell.code);
    std::vector<int32_t> counted(categories.size(), 0);
    std::vector<int32_t> touched;
    tallies.firstEntry.reserve(coders + 1);
    tallies.firstEntry.push_back(0);
    for (size_t g = 0; g < coders; ++g) {
        touched.clear();
        for (size_t i = start[g]; i < start[g + 1]; ++i) {
            if (counted[static_cast<size_t>(byCoder[i])]++ == 0) touched.push_back(byCoder[i]);
        }
        std::sort(touched.begin(), touched.end());
        for (const int32_t category : touched) {
            tallies.entries.push_back({category, counted[static_cast<size_t>(category)]});
            // Resets only what this coder used, leaving the row all 0 for the next coder without
            // clearing every category.
            counted[static_cast<size_t>(category)] = 0;
        }
        tallies.firstEntry.push_back(tallies.entries.size());
    }
    return tallies;
}

std::vector<int32_t> CategoryPositionsByCoder(const Ratings& ratings,
                                              std::span<const int32_t> categories) {
    const auto units = static_cast<size_t>(ratings.unitCount);
    // Cells start at −1, so the loop writes only where a code exists.
    std::vector<int32_t> positions(units * static_cast<size_t>(ratings.CoderCount()), -1);
    const CategoryIndex positionOf(categories);
    for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) {
        int32_t* row = positions.data() + static_cast<size_t>(coder) * units;
        for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
            const int32_t code = ratings.Code(unit, coder);
            if (code != kMissingCode) row[unit] = positionOf(code);
        }
    }
    return positions;
}

}  // namespace ratemark::agreement
