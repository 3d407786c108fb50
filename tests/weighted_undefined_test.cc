// Weighted figures that cannot be computed are empty with a reason, never NaN, 0 or 1.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "agreement/weighted_pair.h"
#include "agreement/weighted_study.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

using testing::kNa;

// Feeds small sets of ratings through the weighted agreement computation and checks what comes out
// when a figure has no value. Weigh takes rows of codes, one row per unit, to a result for the
// study and one for the first two coders; a FigureOf then picks the single figure a case is about.
// The table of cases covers data with one category, a negative code under ratio weights, full
// credit everywhere and coders who share no unit. The tests after it look at a figure that stays
// defined under full credit, or build a pair's table directly from counts.
struct Weighted {
    WeightedStudyFigures study;
    WeightedPairFigures firstPair;  // coders 1 and 2
};

// The weights come from the scheme, or from `custom` when it is given.
Weighted Weigh(const std::vector<std::vector<int32_t>>& rows, WeightScheme scheme,
               const std::vector<double>& custom = {}) {
    const Ratings ratings = testing::RatingsFromUnitRows(rows);
    const UnitCounts counts = CountUnits(ratings);
    // Weights and positions both follow the order of counts.categories, so index k means the same
    // code in each. A custom matrix has to be one that CustomWeightMatrix accepts, because the
    // result is dereferenced without a check: kAllCredit holds 4 values since kTwoCodes has 2
    // categories.
    const WeightMatrix weights = custom.empty() ? BuildWeights(scheme, counts.categories)
                                                : *CustomWeightMatrix(counts.categories, custom).matrix;
    const std::vector<int32_t> positions = CategoryPositionsByCoder(ratings, counts.categories);
    const auto units = static_cast<size_t>(ratings.unitCount);
    std::vector<int32_t> scratch(counts.categories.size(), -1);
    // The positions lie coder by coder in blocks of `units` entries, so the second span starts
    // where coder 1 ends. The rows need at least two coders, or that span would run past the data.
    const PairTable table = TabulatePair({positions.data(), units}, {positions.data() + units, units},
                                         counts.categories, scratch);
    CriticalValues critical(0.95);
    // A braced list is evaluated from left to right: the study is computed before the pair, and
    // both use the same `critical`.
    return {ComputeWeightedStudy(ratings, counts, weights, critical),
            ComputeWeightedPair(table, weights, critical)};
}

// An empty value passes; what is caught is a NaN or an infinity stored as if it were a result.
void ExpectNoNaN(const Figure& figure, const std::string& what) {
    for (const auto& value : {figure.estimate, figure.se, figure.se0, figure.z, figure.p, figure.pa,
                              figure.pe, figure.pZ}) {
        if (value) {
            EXPECT_TRUE(std::isfinite(*value)) << what;
        }
    }
    if (figure.ci) {
        EXPECT_TRUE(std::isfinite(figure.ci->low) && std::isfinite(figure.ci->high)) << what;
    }
}

using FigureOf = std::function<const Figure&(const Weighted&)>;

// `scheme` has no effect when `custom` is not empty. `figure` returns a reference into the
// Weighted it is given, so that object must outlive the use of the figure.
struct UndefinedCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    WeightScheme scheme;
    std::vector<double> custom;
    FigureOf figure;
    std::string reason;
};

// GoogleTest prints a parameter with this operator, which it finds because the type is in the same
// namespace.
std::ostream& operator<<(std::ostream& out, const UndefinedCase& c) { return out << c.name; }

// The gap in unit 2 adds no second category: 2 stays the only code.
const std::vector<std::vector<int32_t>> kOneCategory = {{2, 2, 2}, {2, 2, kNa}, {2, 2, 2}};
// One -1 is enough to rule out ratio weights. The data have four categories, so a lack of
// categories cannot be the cause.
const std::vector<std::vector<int32_t>> kNegativeCode = {{-1, -1}, {2, 2}, {3, 2}, {0, 0}};
// Coder 1 rates units 1 and 2, coder 2 units 3 and 4. Both codes occur, so weights exist and only
// the missing overlap stops the figures.
const std::vector<std::vector<int32_t>> kDisjointCoders = {{1, kNa}, {2, kNa}, {kNa, 1}, {kNa, 2}};
// The coders match on 2 of 5 units, 0.4 without partial credit, so an agreement of 1 can only come
// from the weights.
const std::vector<std::vector<int32_t>> kTwoCodes = {{1, 2}, {2, 1}, {1, 1}, {2, 2}, {1, 2}};
// Full credit between the two codes: every code agrees with every other, p_e = 1.
const std::vector<double> kAllCredit = {1.0, 1.0, 1.0, 1.0};

// The return type has to be spelled out: a plain lambda would return a copy, and the reference
// handed on by std::function would dangle. These selectors stand above kCases because it copies
// them while the globals are initialised in order.
FigureOf StudyPercent = [](const Weighted& w) -> const Figure& { return w.study.percentAgreement; };
FigureOf StudyAc2 = [](const Weighted& w) -> const Figure& { return w.study.gwetAc2; };
FigureOf StudyBp = [](const Weighted& w) -> const Figure& { return w.study.brennanPrediger; };
FigureOf StudyFleiss = [](const Weighted& w) -> const Figure& { return w.study.fleissKappa; };
FigureOf StudyConger = [](const Weighted& w) -> const Figure& { return w.study.congerKappa; };
FigureOf StudyAlpha = [](const Weighted& w) -> const Figure& { return w.study.krippendorffAlpha; };
FigureOf PairPercent = [](const Weighted& w) -> const Figure& { return w.firstPair.percentAgreement; };
FigureOf PairCohen = [](const Weighted& w) -> const Figure& { return w.firstPair.cohenKappa; };
FigureOf PairAc2 = [](const Weighted& w) -> const Figure& { return w.firstPair.gwetAc2; };
FigureOf PairBp = [](const Weighted& w) -> const Figure& { return w.firstPair.brennanPrediger; };
FigureOf PairScott = [](const Weighted& w) -> const Figure& { return w.firstPair.scottPi; };

const char* const kRatioNegative = "ratio weights need codes of 0 or more";

// The names become test names, so they must be unique and use only letters, digits and
// underscores.
const UndefinedCase kCases[] = {
    {"OneCategory_StudyPercentAgreement", kOneCategory, WeightScheme::kLinear, {}, StudyPercent, kOneCategoryOnly.english},
    {"OneCategory_StudyAc2", kOneCategory, WeightScheme::kLinear, {}, StudyAc2, kOneCategoryOnly.english},
    {"OneCategory_StudyFleiss", kOneCategory, WeightScheme::kQuadratic, {}, StudyFleiss, kOneCategoryOnly.english},
    {"OneCategory_StudyAlpha", kOneCategory, WeightScheme::kIdentity, {}, StudyAlpha, kOneCategoryOnly.english},
    {"OneCategory_PairPercentAgreement", kOneCategory, WeightScheme::kLinear, {}, PairPercent, kOneCategoryOnly.english},
    {"OneCategory_PairCohen", kOneCategory, WeightScheme::kLinear, {}, PairCohen, kOneCategoryOnly.english},
    {"RatioNegative_StudyConger", kNegativeCode, WeightScheme::kRatio, {}, StudyConger, kRatioNegative},
    {"RatioNegative_StudyBrennanPrediger", kNegativeCode, WeightScheme::kRatio, {}, StudyBp, kRatioNegative},
    {"RatioNegative_PairScott", kNegativeCode, WeightScheme::kRatio, {}, PairScott, kRatioNegative},
    {"AllCredit_StudyFleiss", kTwoCodes, WeightScheme::kCustom, kAllCredit, StudyFleiss, kNoChanceRoom.english},
    {"AllCredit_StudyConger", kTwoCodes, WeightScheme::kCustom, kAllCredit, StudyConger, kNoChanceRoom.english},
    {"AllCredit_StudyBrennanPrediger", kTwoCodes, WeightScheme::kCustom, kAllCredit, StudyBp, kNoChanceRoom.english},
    {"AllCredit_StudyAlpha", kTwoCodes, WeightScheme::kCustom, kAllCredit, StudyAlpha, kNoChanceRoom.english},
    {"AllCredit_PairCohen", kTwoCodes, WeightScheme::kCustom, kAllCredit, PairCohen, kNoChanceRoom.english},
    {"AllCredit_PairScott", kTwoCodes, WeightScheme::kCustom, kAllCredit, PairScott, kNoChanceRoom.english},
    {"AllCredit_PairBrennanPrediger", kTwoCodes, WeightScheme::kCustom, kAllCredit, PairBp, kNoChanceRoom.english},
    {"NoUnitBothCoded_PairCohen", kDisjointCoders, WeightScheme::kLinear, {}, PairCohen, kNoUnitBothCoded.english},
    {"NoUnitBothCoded_PairAc2", kDisjointCoders, WeightScheme::kLinear, {}, PairAc2, kNoUnitBothCoded.english},
    {"NoPairableUnit_StudyPercentAgreement", kDisjointCoders, WeightScheme::kLinear, {}, StudyPercent, kNoPairableUnit.english},
    {"NoPairableUnit_StudyConger", kDisjointCoders, WeightScheme::kLinear, {}, StudyConger, kNoPairableUnit.english},
    {"NoPairableUnit_StudyAlpha", kDisjointCoders, WeightScheme::kLinear, {}, StudyAlpha, kNoPairableUnit.english},
};

// The instantiated cases run under "Weighted/WeightedUndefined", which lets the plain tests below
// use the same suite name.
class WeightedUndefined : public ::testing::TestWithParam<UndefinedCase> {};

TEST_P(WeightedUndefined, AreEmptyWithTheirReason) {
    const UndefinedCase& c = GetParam();
    const Weighted weighted = Weigh(c.rows, c.scheme, c.custom);
    const Figure& figure = c.figure(weighted);
    // The message is evaluated only if the check fails, that is when there is an estimate to
    // dereference.
    EXPECT_FALSE(figure.estimate.has_value()) << *figure.estimate;
    EXPECT_FALSE(figure.se || figure.se0 || figure.z || figure.ci || figure.p);
    EXPECT_TRUE(figure.pMethod.empty());
    EXPECT_EQ(figure.reason, c.reason);
    // `pa`, `pe` and `pZ` are not required to be empty here, only to be finite if present.
    ExpectNoNaN(figure, c.name);
}

INSTANTIATE_TEST_SUITE_P(Weighted, WeightedUndefined, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(WeightedUndefined, FullCreditLeavesPercentAgreementAtOne) {
    const Weighted weighted = Weigh(kTwoCodes, WeightScheme::kCustom, kAllCredit);
    // Comparing the optional itself makes an empty estimate a failed check instead of an invalid
    // dereference.
    EXPECT_EQ(weighted.study.percentAgreement.estimate, 1.0);
    EXPECT_EQ(weighted.firstPair.percentAgreement.estimate, 1.0);
    // se 0: an infinite t has no p.
    EXPECT_EQ(weighted.study.percentAgreement.se, 0.0);
    EXPECT_FALSE(weighted.study.percentAgreement.p.has_value());
}

TEST(WeightedUndefined, OneUnitPairHasNoIntervalAndNoP) {
    // The single count is off the diagonal: one unit, to which the coders gave different codes.
    const PairTable table = TableFromCounts({1, 2}, std::vector<int64_t>{0, 1, 0, 0});
    CriticalValues critical(0.95);
    const WeightedPairFigures pair =
        ComputeWeightedPair(table, BuildWeights(WeightScheme::kLinear, std::vector<int32_t>{1, 2}), critical);
    // With one unit the estimates still exist; percent agreement, for example, is 0. There is no
    // second unit to show any spread, so the interval is what goes missing.
    for (const Figure* figure : {&pair.percentAgreement, &pair.gwetAc2, &pair.brennanPrediger, &pair.scottPi}) {
        EXPECT_TRUE(figure->estimate.has_value());
        EXPECT_FALSE(figure->ci || figure->p);
        EXPECT_EQ(figure->reason, "one unit only: no interval");
        ExpectNoNaN(*figure, "one unit");
    }
}

// A pair's codes are looked up among the study's: weights over other codes give no figure.
TEST(WeightedUndefined, PairCodesOutsideTheWeightsGiveAReason) {
    // Eight units with 6 matches would give an ordinary kappa. Code 1 has weights and code 4 has
    // none, so the lookup alone empties the figure.
    const PairTable table = TableFromCounts({1, 4}, std::vector<int64_t>{3, 1, 1, 3});
    CriticalValues critical(0.95);
    const WeightedPairFigures pair = ComputeWeightedPair(
        table, BuildWeights(WeightScheme::kLinear, std::vector<int32_t>{1, 2, 3}), critical);
    EXPECT_FALSE(pair.cohenKappa.estimate.has_value());
    EXPECT_EQ(pair.cohenKappa.reason, kCodeWithoutWeights);
}

}  // namespace
}  // namespace ratemark::agreement
