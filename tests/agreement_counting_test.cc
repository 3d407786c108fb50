// The counts behind every figure: few categories are counted in tables, many are sorted.
// Both ways must give the same tallies and pair tables as counting code by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "agreement/pair_table.h"
#include "agreement/unit_counts.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

// Draws random unit-by-coder ratings from a pool of codes and checks the library's counts against
// plain ones kept in ordered maps. One test compares the tallies of each unit, the other the table
// of every pair of coders. Both take their pool from the cases at the end, so few, many and widely
// spread codes go through the same checks. Results hold positions in a category list, which the
// tests turn back into codes before comparing.
struct CountingCase {
    std::string name;
    std::vector<int32_t> codes;  // drawn at random, with the missing code among them
};

// Lets GoogleTest print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const CountingCase& c) { return out << c.name; }

// Fills 120 units by 5 coders. The fixed seed gives both tests the same ratings for a case.
// `codes` must not be empty, or `size() - 1` would wrap round.
Ratings RandomRatings(const std::vector<int32_t>& codes) {
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, codes.size() - 1);
    std::vector<std::vector<int32_t>> rows(120, std::vector<int32_t>(5));
    for (auto& row : rows) {
        for (int32_t& code : row) code = codes[pick(random)];
    }
    return testing::RatingsFromUnitRows(rows);
}

// The codes step by 3 from -37, so they include negatives and gaps and cannot double as positions:
// a count of 62 ends at 146, one of 90 at 230.
std::vector<int32_t> ManyCodes(int32_t count) {
    std::vector<int32_t> codes{testing::kNa};
    for (int32_t code = 1; code <= count; ++code) codes.push_back(code * 3 - 40);
    return codes;
}

class Counting : public ::testing::TestWithParam<CountingCase> {};

TEST_P(Counting, UnitTalliesMatchCountingCodeByCode) {
    const Ratings ratings = RandomRatings(GetParam().codes);
    const UnitCounts counts = CountUnits(ratings);
    std::map<int32_t, int32_t> used;
    size_t unitIndex = 0;
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        std::map<int32_t, int32_t> tally;
        for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) {
            if (!ratings.IsMissing(unit, coder)) ++tally[ratings.Code(unit, coder)];
        }
        // Units without any code have no entry in the counts, so `unitIndex` moves on only for the
        // others and can fall behind `unit`.
        if (tally.empty()) continue;
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const CodeTally& entry : counts.Entries(unitIndex++)) {
            got.emplace_back(counts.categories[static_cast<size_t>(entry.category)], entry.count);
        }
        // The map runs in ascending code order, so the entries must come in that order too.
        EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>(tally.begin(), tally.end())))
            << "unit " << unit;
        for (const auto& [code, count] : tally) used[code] += count;
    }
    EXPECT_EQ(unitIndex, counts.UnitCount());
    std::vector<int32_t> usedCodes;
    for (const auto& entry : used) usedCodes.push_back(entry.first);
    EXPECT_EQ(counts.categories, usedCodes);
}

TEST_P(Counting, PairTablesMatchCountingCodeByCode) {
    const Ratings ratings = RandomRatings(GetParam().codes);
    const std::vector<int32_t> categories = UsedCategories(ratings);
    const std::vector<int32_t> positions = CategoryPositionsByCoder(ratings, categories);
    const auto units = static_cast<size_t>(ratings.unitCount);
    // One scratch buffer serves all ten pairs. It starts at -1 throughout, and the last check
    // requires every call to have left it that way.
    std::vector<int32_t> scratch(categories.size(), -1);
    for (int32_t first = 0; first < ratings.CoderCount(); ++first) {
        for (int32_t second = first + 1; second < ratings.CoderCount(); ++second) {
            // Positions lie coder by coder, so with 120 units the third coder's begin at 240.
            const PairTable table = TabulatePair(
                std::span(positions).subspan(static_cast<size_t>(first) * units, units),
                std::span(positions).subspan(static_cast<size_t>(second) * units, units), categories,
                scratch);
            std::map<std::pair<int32_t, int32_t>, int64_t> expected;
            std::map<int32_t, bool> expectedCodes;
            int64_t shared = 0;
            for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
                // A unit counts for a pair only if both coders rated it.
                if (ratings.IsMissing(unit, first) || ratings.IsMissing(unit, second)) continue;
                ++expected[{ratings.Code(unit, first), ratings.Code(unit, second)}];
                expectedCodes[ratings.Code(unit, first)] = expectedCodes[ratings.Code(unit, second)] = true;
                ++shared;
            }
            std::map<std::pair<int32_t, int32_t>, int64_t> got;
            for (const TableCell& cell : table.cells) {
                // Assigned, not added: a cell split into 2 and 3 would leave 3 and fail against 5.
                got[{table.codes[static_cast<size_t>(cell.row)],
                     table.codes[static_cast<size_t>(cell.column)]}] = cell.count;
            }
            std::vector<int32_t> codes;
            for (const auto& entry : expectedCodes) codes.push_back(entry.first);
            EXPECT_EQ(got, expected) << first << " x " << second;
            EXPECT_EQ(table.codes, codes) << first << " x " << second;
            EXPECT_EQ(table.units, shared);
            // The map above hides the order of the cells, so row-then-column order is checked on
            // the table itself.
            EXPECT_TRUE(std::is_sorted(table.cells.begin(), table.cells.end(),
                                       [](const TableCell& a, const TableCell& b) {
                                           return std::pair(a.row, a.column) < std::pair(b.row, b.column);
                                       }));
        }
    }
    EXPECT_EQ(scratch, std::vector<int32_t>(categories.size(), -1));
}

// The ends of `far_apart` differ by 4000000000, more than an int32_t holds.
INSTANTIATE_TEST_SUITE_P(
    Codes, Counting,
    ::testing::Values(CountingCase{"few", {testing::kNa, 1, 2, 3, 5}},
                      CountingCase{"far_apart", {testing::kNa, -2000000000, 0, 7, 2000000000}},
                      CountingCase{"just_below_table_limit", ManyCodes(62)},
                      CountingCase{"many", ManyCodes(90)},
                      CountingCase{"no_missing", {-1, 0, 1}}),
    [](const ::testing::TestParamInfo<CountingCase>& param) { return param.param.name; });

}  // namespace
}  // namespace ratemark::agreement
