// Positive and negative specific agreement of a pair, on a table worked by hand.
#include <gtest/gtest.h>

#include "agreement/specific_agreement.h"
#include "disagreement_checks.h"

namespace ratemark::agreement {
namespace {

// Rows: the first coder, columns: the second; 100 units.
//        1   2   3
//   1   40   5   0    n_1. = 45
//   2    3  30   2    n_2. = 35
//   3    1   4  15    n_3. = 20
//       44  39  17
TEST(SpecificAgreement, HandWorkedTable) {
    const PairTable table = TableFromCounts({1, 2, 3}, std::vector<int64_t>{40, 5, 0, 3, 30, 2, 1, 4, 15});
    const auto codes = SpecificAgreements(table);
    ASSERT_EQ(codes.size(), 3u);
    struct Expected {
        int32_t code;
        int64_t both, first, second;
        double positive, negative;  // 2n_jj/(n_j. + n_.j); 2d/(2d + b + c)
    };
    const Expected expected[] = {
        {1, 40, 45, 44, 80.0 / 89.0, 102.0 / 111.0},  // d = 51, b + c = 9
        {2, 30, 35, 39, 60.0 / 74.0, 112.0 / 126.0},  // d = 56, b + c = 14
        {3, 15, 20, 17, 30.0 / 37.0, 156.0 / 163.0},  // d = 78, b + c = 7
    };
    for (size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE("code " + std::to_string(expected[j].code));
        EXPECT_EQ(codes[j].code, expected[j].code);
        EXPECT_EQ(codes[j].bothCoded, expected[j].both);
        EXPECT_EQ(codes[j].firstCoded, expected[j].first);
        EXPECT_EQ(codes[j].secondCoded, expected[j].second);
        EXPECT_DOUBLE_EQ(*codes[j].positive.estimate, expected[j].positive);
        EXPECT_DOUBLE_EQ(*codes[j].negative.estimate, expected[j].negative);
        EXPECT_FALSE(codes[j].positive.se.has_value());
    }
}

TEST(SpecificAgreement, EmptyDenominatorsGiveReasons) {
    // Every unit coded 5 by both: nothing to agree on as "not 5".
    const auto single = SpecificAgreements(TableFromCounts({5}, std::vector<int64_t>{7}));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_DOUBLE_EQ(*single[0].positive.estimate, 1.0);
    EXPECT_FALSE(single[0].negative.Defined());
    EXPECT_EQ(single[0].negative.reason, "neither coder used another code");

    // A code in the table that neither coder used on these units.
    const auto unused = SpecificAgreements(
        TableFromCounts({1, 2, 3}, std::vector<int64_t>{5, 0, 0, 0, 5, 0, 0, 0, 0}));
    ASSERT_EQ(unused.size(), 3u);
    EXPECT_FALSE(unused[2].positive.Defined());
    EXPECT_EQ(unused[2].positive.reason, "neither coder used the code");
    EXPECT_DOUBLE_EQ(*unused[2].negative.estimate, 1.0);
    for (const SpecificAgreement& code : unused) {
        testing::ExpectWellFormed(code.positive, "positive");
        testing::ExpectWellFormed(code.negative, "negative");
    }

    EXPECT_TRUE(SpecificAgreements(PairTable{}).empty());
}

}  // namespace
}  // namespace ratemark::agreement
