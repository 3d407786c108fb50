// Figures that cannot be computed are empty with a reason, never NaN, 0 or 1; percent
// agreement is still given.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "agreement/analysis.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

using testing::kNa;
using testing::RatingsFromUnitRows;

// 200 replicates keep a test short, yet the bootstrap is asked for, so its result on undefined
// data can be checked too.
AnalysisRecord AnalyseQuickly(const Ratings& ratings) {
    AnalysisOptions options;
    options.bootstrapReplicates = 200;
    return Analyse(ratings, options);
}

struct UndefinedCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    // Gives a reference into the record, so the record has to outlive it. The lambdas below write
    // -> auto& for this: without it they would return a copy, and the reference would be left
    // dangling.
    std::function<const Figure&(const AnalysisRecord&)> figure;
    std::string reason;
};

std::ostream& operator<<(std::ostream& out, const UndefinedCase& c) { return out << c.name; }

// With every code equal to 2, chance agreement is 1 and a kappa becomes (1 − 1) / (1 − 1); alpha
// likewise has no expected disagreement to divide by.
const std::vector<std::vector<int32_t>> kOneCategory = {{2, 2, 2}, {2, 2, kNa}, {2, 2, 2}};
// Coder 1 has units 1 and 2, coder 2 has units 3 and 4. Two categories occur, so what is lacking
// is a shared unit, not a second category.
const std::vector<std::vector<int32_t>> kDisjointCoders = {{1, kNa}, {2, kNa}, {kNa, 1}, {kNa, 2}};
// The ratio metric divides by the sum of two codes, which can reach 0 once a code is negative. The
// interval metric still takes these codes, and the unit {3, 2} gives it a disagreement.
const std::vector<std::vector<int32_t>> kNegativeCode = {{-1, -1}, {2, 2}, {3, 2}, {0, 0}};

// The reason depends on the level: for the same data a pair says that no unit was coded by both,
// the study that no unit is pairable. Light's kappa and a coder's mean rest on the pairs' Cohen's
// kappas and give a reason of their own when one is undefined.
const UndefinedCase kCases[] = {
    {"OneCategory_Fleiss", kOneCategory, [](auto& r) -> auto& { return r.study.fleissKappa; }, kOneCategoryOnly.english},
    {"OneCategory_Ac1", kOneCategory, [](auto& r) -> auto& { return r.study.gwetAc1; }, kOneCategoryOnly.english},
    {"OneCategory_BrennanPrediger", kOneCategory, [](auto& r) -> auto& { return r.study.brennanPrediger; }, kOneCategoryOnly.english},
    {"OneCategory_Conger", kOneCategory, [](auto& r) -> auto& { return r.study.congerKappa; }, kOneCategoryOnly.english},
    {"OneCategory_Alpha", kOneCategory, [](auto& r) -> auto& { return r.study.Alpha(AlphaMetric::kInterval); }, kOneCategoryOnly.english},
    {"OneCategory_Light", kOneCategory, [](auto& r) -> auto& { return r.study.lightKappa; }, "a pair's Cohen's kappa is not defined"},
    {"OneCategory_PairCohen", kOneCategory, [](auto& r) -> auto& { return r.pairs[0].cohenKappa; }, kOneCategoryOnly.english},
    {"OneCategory_PairScott", kOneCategory, [](auto& r) -> auto& { return r.pairs[0].scottPi; }, kOneCategoryOnly.english},
    {"OneCategory_PairAc1", kOneCategory, [](auto& r) -> auto& { return r.pairs[0].gwetAc1; }, kOneCategoryOnly.english},
    {"OneCategory_PairAlpha", kOneCategory, [](auto& r) -> auto& { return r.pairs[0].krippendorffAlpha; }, kOneCategoryOnly.english},
    {"OneCategory_CoderMean", kOneCategory, [](auto& r) -> auto& { return r.coders[0].meanCohenKappa; }, "Cohen's kappa not defined for one of the coder's pairs"},
    {"NoUnitBothCoded_Cohen", kDisjointCoders, [](auto& r) -> auto& { return r.pairs[0].cohenKappa; }, kNoUnitBothCoded.english},
    {"NoUnitBothCoded_PercentAgreement", kDisjointCoders, [](auto& r) -> auto& { return r.pairs[0].percentAgreement; }, kNoUnitBothCoded.english},
    {"NoUnitBothCoded_PairBrennanPrediger", kDisjointCoders, [](auto& r) -> auto& { return r.pairs[0].brennanPrediger; }, kNoUnitBothCoded.english},
    {"NoUnitBothCoded_StudyAlpha", kDisjointCoders, [](auto& r) -> auto& { return r.study.Alpha(AlphaMetric::kNominal); }, kNoPairableUnit.english},
    {"NoUnitBothCoded_StudyFleiss", kDisjointCoders, [](auto& r) -> auto& { return r.study.fleissKappa; }, kNoPairableUnit.english},
    {"NegativeCode_RatioAlpha", kNegativeCode, [](auto& r) -> auto& { return r.study.Alpha(AlphaMetric::kRatio); }, "ratio metric needs codes of 0 or more"},
};

class UndefinedFigures : public ::testing::TestWithParam<UndefinedCase> {};

TEST_P(UndefinedFigures, AreEmptyWithTheirReason) {
    const AnalysisRecord record = AnalyseQuickly(RatingsFromUnitRows(GetParam().rows));
    const Figure& figure = GetParam().figure(record);
    // The dereference is evaluated only when the check fails, and then the estimate is there.
    EXPECT_FALSE(figure.estimate.has_value()) << *figure.estimate;
    EXPECT_FALSE(figure.se || figure.se0 || figure.z || figure.ci);
    EXPECT_EQ(figure.reason.english, GetParam().reason);
    EXPECT_FALSE(figure.reason.code.empty());
}

INSTANTIATE_TEST_SUITE_P(Agreement, UndefinedFigures, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(UndefinedFigures, PercentAgreementIsStillGiven) {
    const AnalysisRecord record = AnalyseQuickly(RatingsFromUnitRows(kOneCategory));
    // No chance term is involved, so perfect agreement on a single category is exactly 1.
    EXPECT_EQ(record.study.percentAgreement.estimate, 1.0);
    EXPECT_EQ(record.pairs[0].percentAgreement.estimate, 1.0);
    EXPECT_FALSE(record.study.bootstrap.ci.has_value());
    // Every resample holds the single value 2, so none of the 200 has an alpha.
    EXPECT_EQ(record.study.bootstrap.valid, 0);
}

// The chosen metric governs the bootstrap and the pairs' alpha, which are empty here, while the
// study's alpha can still be read for another metric.
TEST(UndefinedFigures, RatioWithNegativeCodesLeavesTheOtherMetrics) {
    AnalysisOptions options;
    options.metric = AlphaMetric::kRatio;
    options.bootstrapReplicates = 100;
    const AnalysisRecord record = Analyse(RatingsFromUnitRows(kNegativeCode), options);
    EXPECT_TRUE(record.study.Alpha(AlphaMetric::kInterval).estimate.has_value());
    EXPECT_FALSE(record.study.bootstrap.ci.has_value());
    EXPECT_EQ(record.study.bootstrap.reason.code, "negative_code_ratio");
    EXPECT_FALSE(record.pairs[0].krippendorffAlpha.estimate.has_value());
}

// A pair at or below chance is a finding: it is computed like every other pair.
TEST(PairFigures, EveryPairIsComputedAlsoBelowChance) {
    // Coders 1 and 2 agree on all six units. Coder 3 agrees with them on the last two only, and
    // each coder uses each code three times, so chance agreement is 0.5 and kappa is (1/3 − 1/2) /
    // (1/2) = −1/3.
    const AnalysisRecord record = AnalyseQuickly(RatingsFromUnitRows({
        {1, 1, 2}, {2, 2, 1}, {1, 1, 2}, {2, 2, 1}, {1, 1, 1}, {2, 2, 2},
    }));
    ASSERT_EQ(record.pairs.size(), 3u);
    EXPECT_EQ(record.pairs[0].cohenKappa.estimate, 1.0);
    ASSERT_TRUE(record.pairs[1].cohenKappa.estimate.has_value());
    EXPECT_LT(*record.pairs[1].cohenKappa.estimate, 0.0);
    ASSERT_TRUE(record.pairs[2].cohenKappa.estimate.has_value());
    EXPECT_TRUE(record.study.lightKappa.estimate.has_value());
    // Coder 3 disagrees with both others: its mean kappa is the lowest.
    EXPECT_LT(*record.coders[2].meanCohenKappa.estimate, *record.coders[0].meanCohenKappa.estimate);
}

TEST(CoderFigures, CountUnitsCodedAndMissing) {
    const AnalysisRecord record = AnalyseQuickly(RatingsFromUnitRows(kDisjointCoders));
    EXPECT_EQ(record.coders[0].unitsCoded, 2);
    // Missing is counted against all four units of the study, 4 − 2 = 2, although none of them is
    // pairable.
    EXPECT_EQ(record.coders[0].unitsMissing, 2);
    EXPECT_EQ(record.study.units, 4);
    EXPECT_EQ(record.study.pairableUnits, 0);
}

}  // namespace
}  // namespace ratemark::agreement
