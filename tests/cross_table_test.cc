// A pair's cross table: category order, hints, counting, sums and the printed block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/messages.h"
#include "run_fixture.h"
#include "classic/steps.h"
#include "two_coder_pair.h"

namespace ratemark {
namespace {

using namespace ratemark::messages;

using ratemark::testing::Tabulated;

// The tests turn a few rows of two codes into a pair and compare its result, messages, printed
// block and table with values worked out by hand. The first code of a row belongs to the column
// coder, the second to the row coder. A category shared by both coders stands at the same index on
// both axes, ahead of the unshared ones, so agreement lies on the diagonal. Result 1 comes with a
// table and possible hints, result 0 with one message and an empty block.
Tabulated Tabulate(const std::string& rows) { return ratemark::testing::TwoCoderPair(rows).Tabulate(); }

// The order counts: the messages are compared as a vector, with the hint on differing counts
// first.
const std::string kBothHints[] = {std::string(kCategoryCountsDiffer),
                                  std::string(kOffDiagonalCategories)};

TEST(CrossTable, WorkedExampleWithMissingCodeAndBothHints) {
    // The row coder gives 7, 5, 6, 3, 5, 8, so the shared 7, 5, 3 lead in order of first
    // appearance, then 6 and 8. The 999 leaves row 6 at zero, and 5 of the 6 units count.
    const Tabulated t = Tabulate("5 7\n3 5\n999 6\n7 3\n5 5\n9 8\n");
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.messages, std::vector<std::string>(std::begin(kBothHints), std::end(kBothHints)));
    EXPECT_EQ(t.block,
              "Kodierungen: \n"
              "Code   7   5   3   9 Sum\n"
              "   7   0   1   0   0   1\n"
              "   5   0   1   1   0   2\n"
              "   3   1   0   0   0   1\n"
              "   6   0   0   0   0   0\n"
              "   8   0   0   0   1   1\n"
              "Sum    1   2   1   1   5\n");
    const CrossTable& table = t.table;
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.ColumnCount(), 4);
    EXPECT_EQ(table.CommonCount(), 3);
    // Common sums leave out unshared categories: row 8 has its one unit in column 9, so its common
    // sum is 0, and the common total is 4 against 5 overall.
    const int32_t commonRow[] = {1, 2, 1, 0, 0};
    const int32_t commonColumn[] = {1, 2, 1, 0};
    for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(table.CommonRowSum(r), commonRow[r - 1]) << r;
    for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(table.CommonColumnSum(c), commonColumn[c - 1]) << c;
    EXPECT_EQ(table.CommonTotal(), 4);
    EXPECT_EQ(table.GrandTotal(), 5);
}

TEST(CrossTable, SingleAgreement) {
    const Tabulated t = Tabulate("4 4\n");
    ASSERT_EQ(t.result, 1);
    EXPECT_TRUE(t.messages.empty());
    EXPECT_EQ(t.block, "Kodierungen: \nCode   4 Sum\n   4   1   1\nSum    1   1\n");
}

TEST(CrossTable, IdenticalCodingsLieOnTheDiagonal) {
    const Tabulated t = Tabulate("1 1\n2 2\n3 3\n2 2\n");
    ASSERT_EQ(t.result, 1);
    EXPECT_TRUE(t.messages.empty());
    const CrossTable& table = t.table;
    for (int32_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(table.CommonRowSum(k), table.RowSum(k));
        EXPECT_EQ(table.Count(k, k), table.RowSum(k));
    }
    EXPECT_EQ(table.CommonTotal(), table.GrandTotal());
}

TEST(CrossTable, RowCodersOrderDecidesTheCommonCategories) {
    // X first gives 2 then 1, Y first gives 1 then 2: both axes read 1, 2
    const Tabulated t = Tabulate("2 1\n1 2\n");
    ASSERT_EQ(t.result, 1);
    // The first 36 characters hold the title, the header and the label of the first row, enough to
    // show the order of both axes.
    EXPECT_EQ(t.block.substr(0, 36), "Kodierungen: \nCode   1   2 Sum\n   1 ");
}

TEST(CrossTable, HintsByCategoryCounts) {
    const struct {
        const char* rows;
        std::vector<std::string> hints;
    } cases[] = {
        // one extra column code: only the count hint, the extra column comes last
        {"1 1\n2 2\n3 1\n", {std::string(kCategoryCountsDiffer)}},
        // R = C but K smaller than both: only the diagonal hint
        {"1 1\n2 3\n", {std::string(kOffDiagonalCategories)}},
        // a code given only where the other coder's code is missing still counts in R
        {"1 1\n999 2\n", {std::string(kCategoryCountsDiffer)}},
    };
    // With R rows, C columns and K shared categories, the cases are 2, 3, 2, then 2, 2, 1, then 2,
    // 1, 1. Only the second has K below both R and C.
    for (const auto& c : cases) {
        const Tabulated t = Tabulate(c.rows);
        EXPECT_EQ(t.result, 1) << c.rows;
        EXPECT_EQ(t.messages, c.hints) << c.rows;
    }
    const Tabulated extraColumn = Tabulate("1 1\n2 2\n3 1\n");
    EXPECT_EQ(extraColumn.table.ColumnCode(3), 3);
    EXPECT_EQ(extraColumn.table.CommonColumnSum(3), 0);
}

TEST(CrossTable, NoCommonCategoryDropsThePair) {
    // In the second input the column coder has no code at all, which ends like two coders with
    // disjoint codes.
    for (const char* rows : {"1 2\n1 3\n", "999 1\n999 2\n"}) {
        const Tabulated t = Tabulate(rows);
        EXPECT_EQ(t.result, 0);
        EXPECT_EQ(t.messages, std::vector<std::string>{std::string(kNoCommonCategories)});
        EXPECT_EQ(t.block, "");
    }
}

TEST(CrossTable, CommonCategoriesWithoutCountedUnits) {
    // Code 1 is shared although no unit has both codes, so the pair is kept with a table of zeros.
    const Tabulated t = Tabulate("1 999\n999 1\n");
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.block, "Kodierungen: \nCode   1 Sum\n   1   0   0\nSum    0   0\n");
    EXPECT_EQ(t.table.CommonTotal(), 0);
}

TEST(CrossTable, WideAndFormerMarkerCodesAreOrdinaryCategories) {
    // Codes wider than their column push the line out instead of being cut. Two of the four units
    // agree, 10000 and -31112.
    const Tabulated t = Tabulate("10000 10000\n-1000 -31111\n-31112 -31112\n-31111 -1000\n");
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.table.CommonCount(), 4);
    EXPECT_EQ(t.block,
              "Kodierungen: \n"
              "Code 10000 -31111 -31112 -1000 Sum\n"
              " 10000   1   0   0   0   1\n"
              " -31111   0   0   0   1   1\n"
              " -31112   0   0   1   0   1\n"
              " -1000   0   1   0   0   1\n"
              "Sum    1   1   1   1   4\n");
}

}  // namespace
}  // namespace ratemark
