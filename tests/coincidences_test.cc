// Krippendorff's coincidences and α's disagreement split by category.
#include <gtest/gtest.h>

#include "agreement/coincidences.h"
#include "agreement_data.h"
#include "disagreement_checks.h"

namespace ratemark::agreement {
namespace {

using testing::kNa;
using testing::RatingsFromUnitRows;

// Krippendorff (2011), nominal: rows and columns the codes 1…5.
const double kK2011Coincidences[5][5] = {
    {7, 4.0 / 3, 1.0 / 3, 1.0 / 3, 0},
    {4.0 / 3, 10, 4.0 / 3, 1.0 / 3, 0},
    {1.0 / 3, 4.0 / 3, 8, 1.0 / 3, 0},
    {1.0 / 3, 1.0 / 3, 1.0 / 3, 4, 0},
    {0, 0, 0, 0, 3},
};

void ExpectK2011Cells(const Coincidences& coincidences, size_t firstCode) {
    const std::vector<double> dense = coincidences.DenseCounts();
    const size_t side = coincidences.codes.size();
    for (size_t c = 0; c < 5; ++c) {
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_DOUBLE_EQ(dense[(firstCode + c) * side + firstCode + k], kK2011Coincidences[c][k])
                << "o_" << c + 1 << k + 1;
        }
    }
}

TEST(Coincidences, Krippendorff2011Matrix) {
    const Coincidences coincidences = CountCoincidences(CountUnits(testing::Krippendorff2011()));
    EXPECT_EQ(coincidences.codes, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    ExpectK2011Cells(coincidences, 0);
    EXPECT_EQ(coincidences.totals, (std::vector<double>{9, 13, 10, 5, 3}));
    EXPECT_EQ(coincidences.n, 40.0);
    EXPECT_EQ(coincidences.cells.size(), 17u);  // only the filled cells
}

// More codes than fit a square: the cells are added row by row, not in a table. A code found
// only on units with one code has a total of 0.
TEST(Coincidences, ManyCodesGiveTheSameCells) {
    Ratings ratings = testing::Krippendorff2011();
    for (int32_t extra = 0; extra < 80; ++extra) {
        const int32_t code = -100 - extra;  // below the published codes
        const std::vector<int32_t> unit =
            extra < 40 ? std::vector<int32_t>{code, code, kNa, kNa}
                       : std::vector<int32_t>{code, kNa, kNa, kNa};
        ratings.codes.insert(ratings.codes.end(), unit.begin(), unit.end());
        ++ratings.unitCount;
    }
    const Coincidences coincidences = CountCoincidences(CountUnits(ratings));
    ASSERT_EQ(coincidences.codes.size(), 85u);
    EXPECT_EQ(coincidences.codes.front(), -179);
    EXPECT_EQ(coincidences.codes[79], -100);
    ExpectK2011Cells(coincidences, 80);
    EXPECT_EQ(coincidences.totals[0], 0.0);   // -179: one code only
    EXPECT_EQ(coincidences.totals[79], 2.0);  // -100: twice on one unit
    EXPECT_EQ(coincidences.cells.size(), 17u + 40u);
    EXPECT_EQ(coincidences.n, 120.0);
}

// D_o,c and D_e,c add up to α's D_o and D_e, for every metric.
TEST(CategoryDisagreements, AddUpToAlpha) {
    for (const Ratings& ratings : {testing::Krippendorff2011(), testing::WikipediaAlphaExample(),
                                   testing::Gwet2014Counts(), testing::Fleiss1971()}) {
        const UnitCounts counts = CountUnits(ratings);
        const Coincidences coincidences = CountCoincidences(counts);
        for (const AlphaMetric metric : kAlphaMetrics) {
            SCOPED_TRACE(std::string(MetricName(metric)));
            const DisagreementByCategory split = CategoryDisagreements(coincidences, metric);
            ASSERT_TRUE(split.observed && split.expected) << split.reason;
            double observed = 0.0;
            double expected = 0.0;
            for (const CategoryDisagreement& category : split.categories) {
                observed += category.observed;
                expected += category.expected;
            }
            EXPECT_DOUBLE_EQ(observed, *split.observed);
            EXPECT_DOUBLE_EQ(expected, *split.expected);
            const Figure alpha = KrippendorffAlpha(PairableUnits(counts), metric);
            EXPECT_NEAR(1.0 - *split.observed / *split.expected, *alpha.estimate, 1e-12);
        }
    }
}

TEST(CategoryDisagreements, Krippendorff2011Nominal) {
    const DisagreementByCategory split =
        CategoryDisagreements(CountCoincidences(CountUnits(testing::Krippendorff2011())),
                              AlphaMetric::kNominal);
    // Nominal: D_o,c = (n_c − o_cc) / n and D_e,c = n_c (n − n_c) / (n (n − 1)).
    const double totals[] = {9, 13, 10, 5, 3};
    const double diagonal[] = {7, 10, 8, 4, 3};
    ASSERT_EQ(split.categories.size(), 5u);
    for (size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(split.categories[c].code, static_cast<int32_t>(c + 1));
        EXPECT_DOUBLE_EQ(split.categories[c].observed, (totals[c] - diagonal[c]) / 40.0);
        EXPECT_DOUBLE_EQ(split.categories[c].expected, totals[c] * (40.0 - totals[c]) / (40.0 * 39.0));
    }
    EXPECT_EQ(split.categories[4].observed, 0.0);  // the 5s are never confused
}

TEST(CategoryDisagreements, NotDefinedGiveReasons) {
    const Coincidences negative =
        CountCoincidences(CountUnits(RatingsFromUnitRows({{-1, -1}, {2, 3}})));
    const DisagreementByCategory ratio = CategoryDisagreements(negative, AlphaMetric::kRatio);
    EXPECT_FALSE(ratio.observed.has_value());
    EXPECT_TRUE(ratio.categories.empty());
    EXPECT_EQ(ratio.reason, "ratio metric needs codes of 0 or more");

    // A negative code on a unit with one code still rules the ratio metric out, as for α.
    const Coincidences lone = CountCoincidences(CountUnits(RatingsFromUnitRows({{-1, kNa}, {2, 3}})));
    EXPECT_EQ(CategoryDisagreements(lone, AlphaMetric::kRatio).reason,
              "ratio metric needs codes of 0 or more");

    const Coincidences none = CountCoincidences(CountUnits(RatingsFromUnitRows({{1, kNa}, {kNa, 2}})));
    EXPECT_TRUE(none.cells.empty());
    EXPECT_EQ(none.n, 0.0);
    EXPECT_EQ(CategoryDisagreements(none, AlphaMetric::kNominal).reason, kNoPairableUnit);

    // One category: no disagreement at all, observed or expected, and nothing undefined.
    const Coincidences one = CountCoincidences(CountUnits(RatingsFromUnitRows({{0, 0, 0}, {0, 0, kNa}})));
    for (const AlphaMetric metric : kAlphaMetrics) {
        const DisagreementByCategory split = CategoryDisagreements(one, metric);
        EXPECT_EQ(split.observed, 0.0);
        EXPECT_EQ(split.expected, 0.0);
        ASSERT_EQ(split.categories.size(), 1u);
        EXPECT_EQ(split.categories[0].observed, 0.0);
    }
}

}  // namespace
}  // namespace ratemark::agreement
