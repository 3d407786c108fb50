// Each coder against the other coders' majority code.
#include <gtest/gtest.h>

#include "agreement/coder_vs_rest.h"
#include "agreement/cohen_kappa.h"
#include "agreement_data.h"
#include "disagreement_checks.h"

namespace ratemark::agreement {
namespace {

using testing::kNa;
using testing::RatingsFromCoderRows;
using testing::RatingsFromUnitRows;

std::vector<CoderVersusRest> VersusRest(const Ratings& ratings) {
    CriticalValues critical(0.95);
    return CodersVersusRest(ratings, CountUnits(ratings), critical);
}

// A, B and C agree throughout; D agrees on the first five units and swaps 1 and 2 on the rest.
Ratings CoderDOff() {
    return RatingsFromCoderRows({
        {1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
        {1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
        {1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
        {1, 2, 1, 2, 1, 1, 2, 1, 2, 1},
    });
}

// The same, with many units coded once in codes of their own: no majority, no disagreement,
// and too many codes for the coders' tables to be full squares.
Ratings CoderDOffAmongManyCodes() {
    Ratings ratings = CoderDOff();
    for (int32_t code = 100; code < 700; ++code) {
        const std::vector<int32_t> unit = {code, kNa, kNa, kNa};
        ratings.codes.insert(ratings.codes.end(), unit.begin(), unit.end());
        ++ratings.unitCount;
    }
    return ratings;
}

TEST(CodersVersusRest, FindsTheCoderWhoIsOff) {
    for (const Ratings& ratings : {CoderDOff(), CoderDOffAmongManyCodes()}) {
        const auto coders = VersusRest(ratings);
        ASSERT_EQ(coders.size(), 4u);
        for (int32_t coder = 0; coder < 3; ++coder) {
            const CoderVersusRest& agreeing = coders[static_cast<size_t>(coder)];
            EXPECT_EQ(agreeing.coder, coder);
            EXPECT_EQ(agreeing.units, 10);  // the two others of A, B, C always agree
            EXPECT_DOUBLE_EQ(*agreeing.percentAgreement.estimate, 1.0);
            EXPECT_DOUBLE_EQ(*agreeing.cohenKappa.estimate, 1.0);
            // On each of the five units D is off, A, B and C each differ from one code in three.
            EXPECT_DOUBLE_EQ(*agreeing.disagreementShare.estimate, 1.0 / 6.0);
        }
        const CoderVersusRest& off = coders[3];
        EXPECT_EQ(off.units, 10);
        EXPECT_DOUBLE_EQ(*off.percentAgreement.estimate, 0.5);
        // Rows D, columns the majority: [[3, 3], [2, 2]], so p_o = p_e = 0.5.
        EXPECT_EQ(off.table.codes, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(off.table.DenseCounts(), (std::vector<int64_t>{3, 3, 2, 2}));
        EXPECT_NEAR(*off.cohenKappa.estimate, 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(*off.disagreementShare.estimate, 0.5);
        EXPECT_TRUE(off.percentAgreement.ci.has_value());
    }
}

// With two coders the other's code is the majority: coder against rest is the pair's table.
TEST(CodersVersusRest, TwoCodersGiveThePairsKappa) {
    const Ratings ratings = testing::RatingsFromTable({{13, 0, 0}, {0, 20, 7}, {0, 4, 56}});
    const auto coders = VersusRest(ratings);
    ASSERT_EQ(coders.size(), 2u);
    for (const CoderVersusRest& coder : coders) {
        EXPECT_EQ(coder.units, 100);
        EXPECT_EQ(testing::Rounded(*coder.cohenKappa.estimate, 7), 0.7964094);  // Gwet 2014
        EXPECT_EQ(testing::Rounded(*coder.cohenKappa.se, 8), 0.05891072);
        EXPECT_DOUBLE_EQ(*coder.percentAgreement.estimate, 0.89);
        EXPECT_DOUBLE_EQ(*coder.disagreementShare.estimate, 0.5);
    }
    EXPECT_EQ(coders[0].table.DenseCounts(), (std::vector<int64_t>{13, 0, 0, 0, 20, 7, 0, 4, 56}));
    EXPECT_EQ(coders[1].table.DenseCounts(), (std::vector<int64_t>{13, 0, 0, 0, 20, 4, 0, 7, 56}));
}

struct MajorityCase {
    std::string name;
    std::vector<int32_t> unit;  // one unit's codes, one per coder
    std::vector<int32_t> majority;  // per coder: the others' majority code, 0 for none
};

std::ostream& operator<<(std::ostream& out, const MajorityCase& c) { return out << c.name; }

const MajorityCase kMajorities[] = {
    {"AllDiffer", {1, 2, 3}, {0, 0, 0}},
    {"TwoAgainstOne", {1, 1, 2}, {0, 0, 1}},
    {"TwoAgainstTwo", {1, 1, 2, 2}, {2, 2, 1, 1}},
    {"ThreeAgainstOne", {4, 4, 4, 7}, {4, 4, 4, 4}},
    {"OthersSplit", {5, 1, 1, 2, 2}, {0, 0, 0, 0, 0}},
    {"StrictMajorityOfFour", {9, 1, 1, 1, 2}, {1, 0, 0, 0, 1}},
    {"MissingCodes", {3, kNa, 3, kNa}, {3, 0, 3, 0}},
    {"OneCodeOnly", {kNa, 6, kNa}, {0, 0, 0}},
};

class OthersMajority : public ::testing::TestWithParam<MajorityCase> {};

TEST_P(OthersMajority, CountsOnlyUnitsWithAStrictMajority) {
    const auto coders = VersusRest(RatingsFromUnitRows({GetParam().unit}));
    for (size_t coder = 0; coder < coders.size(); ++coder) {
        SCOPED_TRACE("coder " + std::to_string(coder));
        const int32_t majority = GetParam().majority[coder];
        if (majority == 0) {
            EXPECT_EQ(coders[coder].units, 0);
            EXPECT_EQ(coders[coder].cohenKappa.reason,
                      "no unit where the other coders have a majority code");
            continue;
        }
        ASSERT_EQ(coders[coder].units, 1);
        const PairTable& table = coders[coder].table;
        const TableCell& cell = table.cells.front();
        EXPECT_EQ(table.codes[static_cast<size_t>(cell.row)], GetParam().unit[coder]);
        EXPECT_EQ(table.codes[static_cast<size_t>(cell.column)], majority);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OthersMajority, ::testing::ValuesIn(kMajorities),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(CodersVersusRest, DegenerateDataGiveReasons) {
    // Every unit agrees on one code: percent agreement 1, no κ, no disagreement to share.
    const auto oneCode = VersusRest(RatingsFromUnitRows({{2, 2, 2}, {2, 2, kNa}}));
    for (const CoderVersusRest& coder : oneCode) {
        EXPECT_DOUBLE_EQ(*coder.percentAgreement.estimate, 1.0);
        EXPECT_EQ(coder.cohenKappa.reason, kOneCategoryOnly);
        EXPECT_EQ(coder.disagreementShare.reason, "no disagreement between coders");
    }
    // No unit with two codes.
    const auto apart = VersusRest(RatingsFromUnitRows({{1, kNa}, {kNa, 2}}));
    for (const CoderVersusRest& coder : apart) {
        EXPECT_EQ(coder.units, 0);
        EXPECT_EQ(coder.disagreementShare.reason, kNoPairableUnit);
    }
    // A single coder has no others.
    const auto alone = VersusRest(RatingsFromUnitRows({{1}, {2}}));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].units, 0);
    for (const auto* figures : {&oneCode, &apart, &alone}) {
        for (const CoderVersusRest& coder : *figures) {
            testing::ExpectWellFormed(coder.percentAgreement, "percent agreement");
            testing::ExpectWellFormed(coder.cohenKappa, "kappa");
            testing::ExpectWellFormed(coder.disagreementShare, "share");
        }
    }
}

}  // namespace
}  // namespace ratemark::agreement
