// Each unit's part of α's observed disagreement, and the units ranked by it.
#include <gtest/gtest.h>

#include "agreement/unit_disagreement.h"
#include "agreement_data.h"
#include "disagreement_checks.h"

namespace ratemark::agreement {
namespace {

// A unit's reason as its English text; "" for none.
std::string ReasonText(const Reason* reason) { return reason == nullptr ? std::string() : reason->english; }


using testing::kNa;
using testing::RatingsFromUnitRows;

// Passes no limit on the ranks, so the result lists every unit, those without a rank included.
UnitDisagreements PerUnit(const Ratings& ratings, AlphaMetric metric) {
    return DisagreementPerUnit(ratings, CountUnits(ratings), metric);
}

TEST(UnitDisagreement, Krippendorff2011Nominal) {
    const UnitDisagreements result = PerUnit(testing::Krippendorff2011(), AlphaMetric::kNominal);
    // An assertion rather than an expectation, because the code below indexes up to element 11.
    ASSERT_EQ(result.units.size(), 12u);
    // Units 1…12: d_u, and the rank (0: none).
    const double disagreement[] = {0, 0.5, 0, 0, 0, 1, 0, 0.5, 0, 0, 0};
    // Equal disagreements are ranked in data order: units 2 and 8 both have 0.5 and take ranks 2
    // and 3, and the units at 0 follow from rank 4 on.
    const int64_t rank[] = {4, 2, 5, 6, 7, 1, 8, 3, 9, 10, 11};
    // Here n is 40, so the denominator is 40 · 39 = 1560 and D_e is about 0.779.
    const double expected = 1216.0 / 1560.0;  // Σ n_c (n − n_c) / (n (n − 1))
    // Stops before the twelfth unit, which has a single code and is checked separately below.
    for (size_t u = 0; u < 11; ++u) {
        const UnitDisagreement& unit = result.units[u];
        SCOPED_TRACE("unit " + unit.unit);
        EXPECT_EQ(unit.unit, std::to_string(u + 1));
        EXPECT_EQ(unit.row, static_cast<int32_t>(u));
        ASSERT_TRUE(unit.disagreement.has_value());
        EXPECT_EQ(*unit.disagreement, disagreement[u]);
        // A unit's share is its number of codes times d_u over all 40 pairable codes. Only units
        // 2, 6 and 8 have a d_u above 0, so they alone make up the D_o of 0.2 checked at the end.
        EXPECT_DOUBLE_EQ(*unit.share, unit.codes * disagreement[u] / 40.0);
        // The relative figure is d_u over D_e and may exceed 1: unit 6 gives 1 / 0.779, about
        // 1.28, and unit 2 about 0.64.
        EXPECT_DOUBLE_EQ(*unit.relative, disagreement[u] / expected);
        EXPECT_EQ(unit.rank, rank[u]);
        EXPECT_EQ(unit.reason, nullptr);
    }
    // A single code forms no pair, so every figure stays empty and a reason takes their place; the
    // unit is still listed.
    const UnitDisagreement& lone = result.units[11];
    EXPECT_EQ(lone.codes, 1);
    EXPECT_FALSE(lone.disagreement || lone.share || lone.relative || lone.rank);
    EXPECT_EQ(ReasonText(lone.reason), "fewer than two codes");
    EXPECT_DOUBLE_EQ(*result.observed, 0.2);
    EXPECT_DOUBLE_EQ(*result.expected, expected);
}

// Σ_u share_u = D_o, and 1 − D_o / D_e is α, for every metric: the ordinal distances use the
// whole data's n_c.
TEST(UnitDisagreement, SharesAddUpToObservedDisagreement) {
    for (const Ratings& ratings : {testing::Krippendorff2011(), testing::WikipediaAlphaExample(),
                                   testing::Gwet2014Counts(), testing::Fleiss1971()}) {
        const UnitCounts counts = CountUnits(ratings);
        for (const AlphaMetric metric : kAlphaMetrics) {
            SCOPED_TRACE(std::string(MetricName(metric)));
            const UnitDisagreements result = DisagreementPerUnit(ratings, counts, metric);
            // Stops here if either figure is empty, since both are dereferenced below.
            ASSERT_TRUE(result.observed && result.expected) << result.reason;
            double shares = 0.0;
            // Units with fewer than two codes have no share and add nothing to the sum.
            for (const UnitDisagreement& unit : result.units) shares += unit.share.value_or(0.0);
            EXPECT_NEAR(shares, *result.observed, 1e-12);
            // α comes from its own function, not from the result under test, so this compares two
            // separate calculations.
            const Figure alpha = KrippendorffAlpha(PairableUnits(counts), metric);
            EXPECT_NEAR(1.0 - *result.observed / *result.expected, *alpha.estimate, 1e-12);
        }
    }
}

// Listing only the most disagreeing units gives those units exactly as the whole list has
// them, in data order, and the same study figures.
TEST(UnitDisagreement, RankedUpToNListsTheTopOfTheWholeList) {
    for (const Ratings& ratings : {testing::Krippendorff2011(), testing::WikipediaAlphaExample(),
                                   testing::Gwet2014Counts(), testing::Fleiss1971()}) {
        const UnitCounts counts = CountUnits(ratings);
        for (const AlphaMetric metric : kAlphaMetrics) {
            const UnitDisagreements whole = DisagreementPerUnit(ratings, counts, metric);
            // A limit of 0 means no units at all, not an unlimited list: ranks start at 1, so the
            // filter below keeps nothing for it.
            for (const int64_t upTo : {int64_t{0}, int64_t{1}, int64_t{3}, int64_t{1000}}) {
                SCOPED_TRACE(std::string(MetricName(metric)) + " up to " + std::to_string(upTo));
                const UnitDisagreements top = DisagreementPerUnit(ratings, counts, metric, upTo);
                // The limit cuts only the list of units; these figures still describe the whole
                // data.
                EXPECT_EQ(top.rows, whole.rows);
                EXPECT_EQ(top.observed, whole.observed);
                EXPECT_EQ(top.expected, whole.expected);
                // Points into whole.units, which is not changed while these pointers are in use.
                std::vector<const UnitDisagreement*> expected;
                for (const UnitDisagreement& unit : whole.units) {
                    // Filtering by rank keeps the data order. For the nominal example above, a
                    // limit of 3 gives units 2, 6 and 8, whose ranks are 2, 1 and 3.
                    if (unit.rank && *unit.rank <= upTo) expected.push_back(&unit);
                }
                ASSERT_EQ(top.units.size(), expected.size());
                for (size_t i = 0; i < expected.size(); ++i) {
                    const UnitDisagreement& unit = top.units[i];
                    EXPECT_EQ(unit.unit, expected[i]->unit);
                    EXPECT_EQ(unit.row, expected[i]->row);
                    EXPECT_EQ(unit.codes, expected[i]->codes);
                    // Compared exactly, without a tolerance: the limit must not alter even the
                    // last bit. Two empty optionals also count as equal.
                    EXPECT_EQ(unit.disagreement, expected[i]->disagreement);
                    EXPECT_EQ(unit.share, expected[i]->share);
                    EXPECT_EQ(unit.relative, expected[i]->relative);
                    EXPECT_EQ(unit.rank, expected[i]->rank);
                }
            }
        }
    }
}

// Rows without any code stay in the list, so every unit keeps its data row.
TEST(UnitDisagreement, RowsWithoutCodesKeepTheirPlace) {
    const UnitDisagreements result = PerUnit(testing::WikipediaAlphaExample(), AlphaMetric::kInterval);
    ASSERT_EQ(result.units.size(), 15u);
    // The second row has no codes, yet it keeps its index, so the last row is still found at 14
    // and called 15.
    EXPECT_EQ(result.units[1].codes, 0);
    EXPECT_EQ(ReasonText(result.units[1].reason), "fewer than two codes");
    EXPECT_EQ(result.units[13].codes, 0);
    const UnitDisagreement& last = result.units[14];  // A 3, C 4
    EXPECT_EQ(last.unit, "15");
    EXPECT_EQ(last.codes, 2);
    // The interval distance is the squared difference of the codes: (3 − 4)² = 1 for the only
    // pair.
    EXPECT_DOUBLE_EQ(*last.disagreement, 1.0);
    const UnitDisagreement& sixth = result.units[5];  // A 3, B 3, C 4
    // Three codes form six ordered pairs; the four that join a 3 with the 4 have distance 1, the
    // other two have 0.
    EXPECT_DOUBLE_EQ(*sixth.disagreement, 4.0 / 6.0);
}

TEST(UnitDisagreement, UnitIdsFromTheData) {
    Ratings ratings = RatingsFromUnitRows({{1, 2}, {1, 1}, {2, 2}});
    // These ids replace the default names, which count the rows from 1.
    ratings.unitIds = {"doc-a", "doc-b", "doc-c"};
    const UnitDisagreements result = PerUnit(ratings, AlphaMetric::kNominal);
    EXPECT_EQ(result.units[0].unit, "doc-a");
    EXPECT_EQ(result.units[0].rank, 1);
    EXPECT_EQ(result.units[2].unit, "doc-c");
    // The last two units both agree fully, so their tie is settled by row: doc-b comes second and
    // doc-c third.
    EXPECT_EQ(result.units[2].rank, 3);
}

struct DegenerateCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    AlphaMetric metric;
    std::string studyReason;   // "" where D_o and D_e are defined
    // Left empty also where no unit has two codes, since the check is then never reached.
    std::string pairedReason;  // the reason of a unit with two codes or more
};

std::ostream& operator<<(std::ostream& out, const DegenerateCase& c) { return out << c.name; }

// With one category D_o and D_e are both 0: d_u is defined, but dividing it by D_e is not, so the
// units carry a reason although the study has none. Where every unit agrees but two categories
// occur, D_e is above 0 and all figures exist.
const DegenerateCase kDegenerate[] = {
    {"OneCategory", {{3, 3, 3}, {3, kNa, 3}, {3, kNa, kNa}}, AlphaMetric::kInterval, "", "expected disagreement is 0"},
    {"EveryUnitAgrees", {{1, 1}, {2, 2}, {kNa, 2}}, AlphaMetric::kNominal, "", ""},
    {"NegativeCodeUnderRatio", {{-1, 1}, {2, 2}}, AlphaMetric::kRatio, "ratio metric needs codes of 0 or more", "ratio metric needs codes of 0 or more"},
    {"NoUnitWithTwoCodes", {{1, kNa}, {kNa, 2}, {kNa, kNa}}, AlphaMetric::kOrdinal, kNoPairableUnit.english, ""},
};

class UnitDisagreementDegenerate : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(UnitDisagreementDegenerate, GiveReasonsNeverNan) {
    const DegenerateCase& c = GetParam();
    const UnitDisagreements result = PerUnit(RatingsFromUnitRows(c.rows), c.metric);
    EXPECT_EQ(result.reason, c.studyReason);
    // D_o is present exactly when the study has no reason for its absence.
    EXPECT_EQ(result.observed.has_value(), c.studyReason.empty());
    testing::ExpectNoNan(result.observed, "D_o");
    testing::ExpectNoNan(result.expected, "D_e");
    for (const UnitDisagreement& unit : result.units) {
        SCOPED_TRACE("unit " + unit.unit);
        testing::ExpectNoNan(unit.disagreement, "d");
        testing::ExpectNoNan(unit.share, "share");
        testing::ExpectNoNan(unit.relative, "relative");
        // A rank needs the relative figure, so with D_e at 0 a unit has a d_u of 0 but no rank.
        EXPECT_EQ(unit.rank.has_value(), unit.relative.has_value());
        if (unit.codes < 2) {
            EXPECT_EQ(ReasonText(unit.reason), "fewer than two codes");
            EXPECT_FALSE(unit.disagreement.has_value());
        } else {
            EXPECT_EQ(ReasonText(unit.reason), c.pairedReason);
            EXPECT_EQ(unit.disagreement.has_value(), c.studyReason.empty());
            if (unit.disagreement) {
                // In each case of the table where d_u is defined, the unit's codes are all equal,
                // so the result is exactly 0.
                EXPECT_EQ(*unit.disagreement, 0.0);
            }
        }
    }
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnitDisagreementDegenerate, ::testing::ValuesIn(kDegenerate),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace ratemark::agreement
