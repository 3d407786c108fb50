// Identity weights give no partial credit: every weighted figure must be its unweighted one,
// estimate, se, interval and p, on data with and without missing codes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "agreement/brennan_prediger.h"
#include "agreement/cohen_kappa.h"
#include "agreement/conger_kappa.h"
#include "agreement/fleiss_kappa.h"
#include "agreement/gwet_ac1.h"
#include "agreement/krippendorff_alpha.h"
#include "agreement/pair_agreement.h"
#include "agreement/percent_agreement.h"
#include "agreement/weighted_pair.h"
#include "agreement/weighted_study.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

using testing::kNa;

// Absolute tolerance for figures that are reached by two different calculations and may differ in
// rounding.
constexpr double kClose = 1e-12;

// Negative, zero and sparse codes with missing ones: most pairs use only some of the codes.
Ratings ScatteredCodes() {
    // 11 and 2 stand twice and are drawn twice as often as the others; one draw in eight is a
    // missing code.
    const std::vector<int32_t> codes = {-3, 0, 2, 7, 11, 11, 2, kNa};
    // The fixed seed makes runs repeatable with one standard library. Another library may map the
    // same random numbers to other picks, which does no harm as no expected value is written down
    // for this data.
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, codes.size() - 1);
    // Forty units in rows, five coders in columns, which makes ten pairs of coders.
    std::vector<std::vector<int32_t>> rows(40, std::vector<int32_t>(5));
    for (auto& row : rows) {
        for (int32_t& code : row) code = codes[pick(random)];
    }
    return testing::RatingsFromUnitRows(rows);
}

struct DataCase {
    std::string name;
    Ratings ratings;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name and not
// its ratings.
std::ostream& operator<<(std::ostream& out, const DataCase& c) { return out << c.name; }

void ExpectNear(const std::optional<double>& weighted, const std::optional<double>& plain,
                const std::string& what, double tolerance = kClose) {
    // Both sides must be defined or both undefined. A failed assertion leaves only this helper,
    // before the dereference; the calling test goes on with its next figure.
    ASSERT_EQ(weighted.has_value(), plain.has_value()) << what;
    if (weighted) {
        EXPECT_NEAR(*weighted, *plain, tolerance) << what;
    }
}

// p can be tiny: compared relative to itself.
void ExpectSameP(const std::optional<double>& weighted, const std::optional<double>& plain,
                 const std::string& what) {
    ASSERT_EQ(weighted.has_value(), plain.has_value()) << what;
    if (weighted) {
        // For a p of 1e-20 this allows a difference of 1e-29, where the absolute tolerance would
        // accept any tiny value. The added 1e-300 keeps the tolerance above zero when p is 0.
        EXPECT_NEAR(*weighted, *plain, 1e-9 * *plain + 1e-300) << what;
    }
}

void ExpectSameFigure(const Figure& weighted, const Figure& plain, const std::string& what) {
    ExpectNear(weighted.estimate, plain.estimate, what + " estimate");
    ExpectNear(weighted.se, plain.se, what + " se");
    ExpectNear(weighted.se0, plain.se0, what + " se0");
    // z is a quotient with a standard error below the line, which can magnify rounding, so its
    // tolerance is wider.
    ExpectNear(weighted.z, plain.z, what + " z", 1e-9);
    ASSERT_EQ(weighted.ci.has_value(), plain.ci.has_value()) << what;
    if (weighted.ci) {
        EXPECT_NEAR(weighted.ci->low, plain.ci->low, kClose) << what;
        EXPECT_NEAR(weighted.ci->high, plain.ci->high, kClose) << what;
    }
    ExpectSameP(weighted.p, plain.p, what + " p");
    EXPECT_EQ(weighted.pMethod, plain.pMethod) << what;
    // An undefined figure must also give the same reason on both sides, not merely be empty on
    // both.
    EXPECT_EQ(weighted.reason, plain.reason) << what;
}

class IdentityWeights : public ::testing::TestWithParam<DataCase> {};

TEST_P(IdentityWeights, GiveTheUnweightedStudyFigures) {
    const Ratings& ratings = GetParam().ratings;
    const UnitCounts counts = CountUnits(ratings);
    CriticalValues critical(0.95);
    // The weight matrix is built over the categories of the whole study, in the order in which the
    // counts hold them.
    const WeightedStudyFigures weighted = ComputeWeightedStudy(
        ratings, counts, BuildWeights(WeightScheme::kIdentity, counts.categories), critical);
    const ObservedAgreement observed = ObserveAgreement(counts);

    const MultiRaterFigure percent = StudyPercentAgreement(counts, observed, critical);
    ExpectSameFigure(weighted.percentAgreement, percent.figure, "percent agreement");
    // The weighted figure carries its p_a and p_e itself, while the unweighted one keeps them
    // beside the figure as observed and expected.
    ExpectNear(weighted.percentAgreement.pa, percent.observed, "percent agreement pa");

    // The pointers refer to members of weighted, which outlives this array; the unweighted results
    // are held by value.
    const std::pair<const Figure*, MultiRaterFigure> chanceCorrected[] = {
        {&weighted.gwetAc2, GwetAc1(counts, observed, critical)},
        {&weighted.brennanPrediger, BrennanPrediger(counts, observed, critical)},
        {&weighted.fleissKappa, FleissKappa(counts, observed, critical)},
    };
    for (const auto& [figure, plain] : chanceCorrected) {
        // Works on a copy with both fields emptied, so the comparison also demands that the
        // weighted figure leaves its se0 and z empty.
        Figure withoutNullSe = plain.figure;  // se0 and z are Fleiss' unweighted extras
        withoutNullSe.se0.reset();
        withoutNullSe.z.reset();
        ExpectSameFigure(*figure, withoutNullSe, "study");
        ExpectNear(figure->pa, plain.observed, "study pa");
        ExpectNear(figure->pe, plain.expected, "study pe");
    }
    const MultiRaterFigure conger = CongerKappa(ratings, counts, observed);
    // Only the estimate and p_e are compared for Conger: the unweighted function is given no
    // critical values to build an interval from.
    ExpectNear(weighted.congerKappa.estimate, conger.figure.estimate, "Conger");
    ExpectNear(weighted.congerKappa.pe, conger.expected, "Conger pe");
    // The nominal metric is the counterpart of identity weights: two different codes disagree
    // fully, however far apart they are.
    ExpectNear(weighted.krippendorffAlpha.estimate,
               KrippendorffAlpha(PairableUnits(counts), AlphaMetric::kNominal).estimate, "alpha");
}

TEST_P(IdentityWeights, GiveTheUnweightedPairFigures) {
    const Ratings& ratings = GetParam().ratings;
    const UnitCounts counts = CountUnits(ratings);
    const WeightMatrix identity = BuildWeights(WeightScheme::kIdentity, counts.categories);
    // One flat array, coder after coder, with one entry per unit. With 40 units, coder 2 starts at
    // entry 80.
    const std::vector<int32_t> positions = CategoryPositionsByCoder(ratings, counts.categories);
    // Widened to size_t so that the offsets a * units and b * units are not calculated in 32 bits.
    const auto units = static_cast<size_t>(ratings.unitCount);
    // One slot per study category, filled with -1 once and then handed from pair to pair without
    // being reset here.
    std::vector<int32_t> scratch(counts.categories.size(), -1);
    CriticalValues critical(0.95);
    for (int32_t a = 0; a < ratings.CoderCount(); ++a) {
        // Starting at a + 1 visits each unordered pair once and never sets a coder against itself.
        for (int32_t b = a + 1; b < ratings.CoderCount(); ++b) {
            const PairTable table = TabulatePair({positions.data() + a * units, units},
                                                 {positions.data() + b * units, units},
                                                 counts.categories, scratch);
            const WeightedPairFigures weighted = ComputeWeightedPair(table, identity, critical);
            const std::string pair = "pair " + std::to_string(a) + "-" + std::to_string(b);
            ExpectSameFigure(weighted.cohenKappa, CohenKappa(table, critical), pair + " Cohen");
            ExpectSameFigure(weighted.percentAgreement, PairPercentAgreement(table, critical),
                             pair + " percent agreement");
            ExpectNear(weighted.scottPi.estimate, ScottPi(table).estimate, pair + " Scott");
            // AC2 and Brennan–Prediger count the study's categories; the unweighted forms
            // count the pair's: they agree where the pair used every code.
            if (table.CategoryCount() == counts.categories.size()) {
                ExpectSameFigure(weighted.gwetAc2, PairGwetAc1(table, critical), pair + " AC1");
                ExpectSameFigure(weighted.brennanPrediger, PairBrennanPrediger(table, critical),
                                 pair + " Brennan-Prediger");
            }
        }
    }
}

// The table case stands for two coders and 100 units, given as counts of code pairs; the other
// cases supply ratings directly.
INSTANTIATE_TEST_SUITE_P(
    Weighted, IdentityWeights,
    ::testing::Values(DataCase{"Krippendorff2011AsGwet", testing::Krippendorff2011AsGwet()},
                      DataCase{"Wikipedia", testing::WikipediaAlphaExample()},
                      DataCase{"Fleiss1971", testing::Fleiss1971()},
                      DataCase{"Gwet2014Counts", testing::Gwet2014Counts()},
                      DataCase{"Gwet2014Table", testing::RatingsFromTable({{13, 0, 0}, {0, 20, 7}, {0, 4, 56}})},
                      DataCase{"ScatteredCodes", ScatteredCodes()}),
    [](const auto& testInfo) { return testInfo.param.name; });

// A pair that used two of the study's three codes: chance agreement over all three.
TEST(IdentityWeights, PairChanceAgreementCountsTheStudysCategories) {
    const WeightMatrix identity = BuildWeights(WeightScheme::kIdentity, std::vector<int32_t>{1, 2, 3});
    // Row by row: four units, of which 1 + 2 = 3 lie on the diagonal, hence the p_a of 0.75. The
    // row totals are 2 and 2, the column totals 1 and 3, so code 1 has π = (2 + 1) / 8.
    const PairTable table = TableFromCounts({1, 2}, std::vector<int64_t>{1, 1, 0, 2});
    CriticalValues critical(0.95);
    const WeightedPairFigures weighted = ComputeWeightedPair(table, identity, critical);
    // π = (3/8, 5/8): Σ π(1 − π) = 15/32, over q − 1 = 2.
    EXPECT_DOUBLE_EQ(*weighted.gwetAc2.pe, 15.0 / 64.0);
    // One over the study's three categories. Counting only the pair's two codes would give 1/2
    // here and 15/32 for AC2 above.
    EXPECT_DOUBLE_EQ(*weighted.brennanPrediger.pe, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(*weighted.percentAgreement.pa, 0.75);
}

}  // namespace
}  // namespace ratemark::agreement
