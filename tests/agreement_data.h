#pragma once
// Published data sets turned into units × coders ratings for the agreement tests.
#include <cstdint>
#include <string>
#include <vector>

#include "ratings.h"

namespace ratemark::testing {

inline constexpr int32_t kNa = ratemark::kMissingCode;

// One row per coder, as the sources print them; coders named A, B, C, …
inline Ratings RatingsFromCoderRows(const std::vector<std::vector<int32_t>>& coderRows) {
    Ratings ratings;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (size_t coder = 0; coder < coderRows.size(); ++coder) {
        ratings.coderNames.push_back(letters.substr(coder, 1));
    }
    ratings.unitCount = static_cast<int32_t>(coderRows.front().size());
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        for (const auto& row : coderRows) ratings.codes.push_back(row[static_cast<size_t>(unit)]);
    }
    return ratings;
}

// One row per unit, one code per coder.
inline Ratings RatingsFromUnitRows(const std::vector<std::vector<int32_t>>& unitRows) {
    Ratings ratings;
    for (size_t coder = 0; coder < unitRows.front().size(); ++coder) {
        std::string name = "C";
        name += std::to_string(coder + 1);
        ratings.coderNames.push_back(name);
    }
    ratings.unitCount = static_cast<int32_t>(unitRows.size());
    for (const auto& row : unitRows) ratings.codes.insert(ratings.codes.end(), row.begin(), row.end());
    return ratings;
}

// Units given as counts per category (codes 1, 2, …): the unit's codes in category order,
// so coder g gives the g-th of them.
inline Ratings RatingsFromCategoryCounts(const std::vector<std::vector<int32_t>>& unitCounts) {
    std::vector<std::vector<int32_t>> rows;
    for (const auto& counts : unitCounts) {
        std::vector<int32_t> row;
        for (size_t k = 0; k < counts.size(); ++k) {
            row.insert(row.end(), static_cast<size_t>(counts[k]), static_cast<int32_t>(k + 1));
        }
        rows.push_back(row);
    }
    return RatingsFromUnitRows(rows);
}

// A two-coder table (rows: first coder's codes 1..q, columns: second coder's) as units.
inline Ratings RatingsFromTable(const std::vector<std::vector<int32_t>>& table) {
    std::vector<std::vector<int32_t>> rows;
    for (size_t a = 0; a < table.size(); ++a) {
        for (size_t b = 0; b < table[a].size(); ++b) {
            for (int32_t i = 0; i < table[a][b]; ++i) {
                rows.push_back({static_cast<int32_t>(a + 1), static_cast<int32_t>(b + 1)});
            }
        }
    }
    return RatingsFromUnitRows(rows);
}

// Fleiss' six codes per subject written as one group of digits.
inline Ratings RatingsFromDigitGroups(const std::vector<std::string>& groups) {
    std::vector<std::vector<int32_t>> rows;
    for (const std::string& group : groups) {
        std::vector<int32_t> row;
        for (const char digit : group) row.push_back(digit - '0');
        rows.push_back(row);
    }
    return RatingsFromUnitRows(rows);
}

// Krippendorff (2011): 4 coders, 12 units, missing values.
inline Ratings Krippendorff2011() {
    return RatingsFromCoderRows({
        {1, 2, 3, 3, 2, 1, 4, 1, 2, kNa, kNa, kNa},
        {1, 2, 3, 3, 2, 2, 4, 1, 2, 5, kNa, 3},
        {kNa, 3, 3, 3, 2, 3, 4, 2, 2, 5, 1, kNa},
        {1, 2, 3, 3, 2, 4, 4, 1, 2, 5, 1, kNa},
    });
}

// Gwet's copy of the same data: unit 12's single value under C instead of B.
inline Ratings Krippendorff2011AsGwet() {
    return RatingsFromCoderRows({
        {1, 2, 3, 3, 2, 1, 4, 1, 2, kNa, kNa, kNa},
        {1, 2, 3, 3, 2, 2, 4, 1, 2, 5, kNa, kNa},
        {kNa, 3, 3, 3, 2, 3, 4, 2, 2, 5, 1, 3},
        {1, 2, 3, 3, 2, 4, 4, 1, 2, 5, 1, kNa},
    });
}

// Wikipedia, "Krippendorff's alpha", computational example.
inline Ratings WikipediaAlphaExample() {
    return RatingsFromCoderRows({
        {kNa, kNa, kNa, kNa, kNa, 3, 4, 1, 2, 1, 1, 3, 3, kNa, 3},
        {1, kNa, 2, 1, 3, 3, 4, 3, kNa, kNa, kNa, kNa, kNa, kNa, kNa},
        {kNa, kNa, 2, 1, 3, 4, 4, kNa, 2, 1, 1, 3, 3, kNa, 4},
    });
}

// Fleiss (1971): 30 subjects × 6 raters.
inline Ratings Fleiss1971() {
    return RatingsFromDigitGroups({
        "444444", "222555", "233335", "555555", "222444", "113333", "333355", "113334",
        "114444", "555555", "144444", "124444", "222333", "144444", "224445", "333335",
        "111455", "111112", "224444", "133555", "555555", "244444", "224555", "114444",
        "144445", "222224", "111155", "224444", "133333", "555555",
    });
}

// Gwet (2014): 15 subjects × 6 raters as counts per category.
inline Ratings Gwet2014Counts() {
    return RatingsFromCategoryCounts({
        {0, 0, 0, 6, 0}, {0, 3, 0, 0, 3}, {0, 1, 4, 0, 1}, {0, 0, 0, 0, 6}, {0, 3, 0, 3, 0},
        {2, 0, 4, 0, 0}, {0, 0, 4, 0, 2}, {2, 0, 3, 1, 0}, {2, 0, 0, 4, 0}, {0, 0, 0, 0, 6},
        {1, 0, 0, 5, 0}, {1, 1, 0, 4, 0}, {0, 3, 3, 0, 0}, {1, 0, 0, 5, 0}, {0, 2, 0, 3, 1},
    });
}

}  // namespace ratemark::testing
