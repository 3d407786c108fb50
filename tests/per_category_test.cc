// Fleiss' kappa per category: Fleiss' published values, the weighted-mean identity, and the
// same figures as Fleiss' kappa of the data recoded to "j" / "not j".
#include <gtest/gtest.h>

#include "agreement/fleiss_kappa.h"
#include "agreement/per_category.h"
#include "agreement_data.h"
#include "disagreement_checks.h"

namespace ratemark::agreement {
namespace {

using testing::kNa;
using testing::RatingsFromUnitRows;

// Computes a kappa for each category against all the others together, with 95% intervals, from the
// unit counts of a set of ratings. The tests compare the figures with printed values, with their
// weighted mean and with Fleiss' kappa on data recoded to two codes. Estimate, standard errors,
// interval and z are optional, so the tests check or presume their presence before dereferencing
// them; where something is undefined, the figure carries a reason in words.
std::vector<CategoryFigures> PerCategory(const Ratings& ratings) {
    CriticalValues critical(0.95);
    return PerCategoryKappa(CountUnits(ratings), critical);
}

// The data with code j as 1 and every other code as 2; missing codes stay missing.
Ratings Recoded(Ratings ratings, int32_t j) {
    for (int32_t& code : ratings.codes) {
        // Each new code is chosen from the old one in a single step, so the targets 1 and 2 cannot
        // collide with codes in the data: for j = 2, a 2 becomes 1 and a 1 becomes 2. The ratings
        // come by value, so the caller's data stay as they were.
        if (code != kMissingCode) code = code == j ? 1 : 2;
    }
    return ratings;
}

TEST(PerCategoryKappa, Fleiss1971PrintedValues) {
    const auto figures = PerCategory(testing::Fleiss1971());
    const double printed[] = {0.245, 0.245, 0.520, 0.471, 0.566};
    ASSERT_EQ(figures.size(), 5u);
    for (size_t j = 0; j < 5; ++j) {
        // The figures come in ascending order of code, so index j belongs to code j + 1.
        EXPECT_EQ(figures[j].code, static_cast<int32_t>(j + 1));
        ASSERT_TRUE(figures[j].fleissKappa.estimate) << figures[j].fleissKappa.reason;
        // The printed values have three decimals, so the estimate is rounded the same way before
        // the exact comparison.
        EXPECT_EQ(testing::Rounded(*figures[j].fleissKappa.estimate, 3), printed[j])
            << "category " << j + 1 << ": " << *figures[j].fleissKappa.estimate;
    }
}

// Without missing codes, κ is the p_j q_j-weighted mean of the κ_j.
TEST(PerCategoryKappa, WeightedMeanIsFleissKappa) {
    for (const Ratings& ratings : {testing::Fleiss1971(), testing::Gwet2014Counts()}) {
        const UnitCounts counts = CountUnits(ratings);
        CriticalValues critical(0.95);
        const auto figures = PerCategoryKappa(counts, critical);
        double weighted = 0.0;
        double weights = 0.0;
        double shares = 0.0;
        for (const CategoryFigures& category : figures) {
            // Each κ_j has p_j q_j as its denominator. Weighting by it cancels that denominator
            // and leaves the sums from which the overall kappa is formed.
            const double pq = category.share * (1.0 - category.share);
            weighted += pq * *category.fleissKappa.estimate;
            weights += pq;
            shares += category.share;
        }
        const Figure kappa = FleissKappa(counts, ObserveAgreement(counts), critical).figure;
        // The weights do not add up to 1, so their sum must be divided out: two equal shares of
        // 0.5 give 0.25 + 0.25 = 0.5.
        EXPECT_NEAR(weighted / weights, *kappa.estimate, 1e-12);
        EXPECT_NEAR(shares, 1.0, 1e-12);
    }
}

// κ_j, its se, interval, se0 and z are those of Fleiss' kappa on the recoded data, with
// missing codes (Gwet's form) and without.
TEST(PerCategoryKappa, IsFleissKappaOfTheRecodedData) {
    for (const Ratings& ratings : {testing::Krippendorff2011AsGwet(), testing::Fleiss1971(),
                                   testing::WikipediaAlphaExample()}) {
        const auto figures = PerCategory(ratings);
        for (const CategoryFigures& category : figures) {
            SCOPED_TRACE("category " + std::to_string(category.code));
            // The recoded data are counted afresh, so the expected figures come from the general
            // Fleiss computation and not from the per-category one.
            const UnitCounts recoded = CountUnits(Recoded(ratings, category.code));
            CriticalValues critical(0.95);
            const Figure expected =
                FleissKappa(recoded, ObserveAgreement(recoded), critical).figure;
            const Figure& actual = category.fleissKappa;
            ASSERT_TRUE(actual.estimate && expected.estimate);
            EXPECT_NEAR(*actual.estimate, *expected.estimate, 1e-12);
            ASSERT_TRUE(actual.se && expected.se);
            EXPECT_NEAR(*actual.se, *expected.se, 1e-12);
            ASSERT_TRUE(actual.ci && expected.ci);
            EXPECT_NEAR(actual.ci->low, expected.ci->low, 1e-12);
            EXPECT_NEAR(actual.ci->high, expected.ci->high, 1e-12);
            // The null standard error must be present in both figures or absent in both, as units
            // with different numbers of codes have none.
            ASSERT_EQ(actual.se0.has_value(), expected.se0.has_value());
            if (actual.se0) {
                EXPECT_NEAR(*actual.se0, *expected.se0, 1e-12);
                // z is a quotient with se0 below the line, which enlarges small rounding
                // differences, so it gets a wider tolerance.
                EXPECT_NEAR(*actual.z, *expected.z, 1e-9);
            }
        }
    }
}

TEST(PerCategoryKappa, ShareCountsEveryCode) {
    // 11 codes: four 1s, four 2s, three 3s; unit 3 has one code only.
    const auto figures = PerCategory(RatingsFromUnitRows({{1, 1, 2}, {2, 3, 3}, {kNa, 1, kNa}, {2, 2, 3}, {1, kNa, kNa}}));
    ASSERT_EQ(figures.size(), 3u);
    // Units with a single code form no pair but still count towards the share. Without units 3 and
    // 5 it would be 2/9.
    EXPECT_DOUBLE_EQ(figures[0].share, 4.0 / 11.0);
    EXPECT_DOUBLE_EQ(figures[1].share, 4.0 / 11.0);
    EXPECT_DOUBLE_EQ(figures[2].share, 3.0 / 11.0);
    // Units with different numbers of codes: no null se.
    EXPECT_FALSE(figures[0].fleissKappa.se0.has_value());
}

struct DegenerateCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    std::vector<std::string> reasons;  // per category; "" where the estimate is defined
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const DegenerateCase& c) { return out << c.name; }

// The number of reasons is also the number of categories expected. Single codes create categories
// even where no unit has two codes, and full agreement on two categories is an ordinary result
// with no reason.
const DegenerateCase kDegenerate[] = {
    {"OneCategory", {{2, 2, 2}, {2, 2, kNa}}, {kOneCategoryOnly.english}},
    {"NoUnitWithTwoCodes", {{1, kNa}, {kNa, 2}}, {kNoPairableUnit.english, kNoPairableUnit.english}},
    {"OneUnitOnly", {{1, 2, 2}}, {"one unit only: no standard error", "one unit only: no standard error"}},
    {"EveryUnitAgrees", {{1, 1}, {2, 2}, {1, 1}}, {"", ""}},
};

class PerCategoryDegenerate : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(PerCategoryDegenerate, GiveReasonsNeverNan) {
    const auto figures = PerCategory(RatingsFromUnitRows(GetParam().rows));
    // Stops the test on a different number of categories, since the loop reads both lists with one
    // index.
    ASSERT_EQ(figures.size(), GetParam().reasons.size());
    for (size_t j = 0; j < figures.size(); ++j) {
        testing::ExpectWellFormed(figures[j].fleissKappa, "category " + std::to_string(j));
        EXPECT_EQ(figures[j].fleissKappa.reason, GetParam().reasons[j]);
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PerCategoryDegenerate, ::testing::ValuesIn(kDegenerate),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(PerCategoryKappa, UnanimousUnitsGiveOne) {
    const auto figures = PerCategory(RatingsFromUnitRows({{1, 1}, {2, 2}, {1, 1}}));
    for (const CategoryFigures& category : figures) {
        EXPECT_DOUBLE_EQ(*category.fleissKappa.estimate, 1.0);
        // With n = 3 units of m = 2 codes, se0 = √(2 / (n·m·(m-1))) = √(2/6). The shares 4/6 and
        // 2/6 do not enter, so both categories have the same value.
        EXPECT_DOUBLE_EQ(*category.fleissKappa.se0, 1.0 / std::sqrt(3.0));  // √(2/(3·2·1))
    }
}

}  // namespace
}  // namespace ratemark::agreement
