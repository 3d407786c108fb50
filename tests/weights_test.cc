// The weight schemes' shapes, the cases without weights, and what a custom matrix text may be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agreement/figure.h"
#include "agreement/weights.h"

namespace ratemark::agreement {
namespace {

// Checks weight matrices from both of their sources: BuildWeights, which computes them from a
// scheme and a list of codes, and ParseWeightMatrixText, which reads them from text. The first
// tests compare computed weights with properties or hand-worked values; a table of cases then
// covers codes that yield a reason in place of a matrix. The text tests separate two outcomes: a
// refused text leaves no matrix and a message, while an accepted one can still carry a reason why
// it gives no weighted figures.
const std::vector<int32_t> kUneven = {0, 1, 3, 7, 8};

TEST(WeightSchemes, NamesReadBack) {
    // The list includes kCustom, so its name has to read back too, although it has no formula.
    for (const WeightScheme scheme : kWeightSchemes) {
        EXPECT_EQ(ParseWeightScheme(WeightSchemeName(scheme)), scheme);
    }
    EXPECT_EQ(WeightSchemeName(WeightScheme::kQuadratic), "quadratic");
    // Names are matched with their case: "quadratic" is accepted and "Quadratic" is not.
    EXPECT_FALSE(ParseWeightScheme("Quadratic").has_value());
    EXPECT_FALSE(ParseWeightScheme("").has_value());
}

TEST(WeightSchemes, GivePartialCreditWithinZeroAndOne) {
    for (const WeightScheme scheme : kWeightSchemes) {
        // BuildWeights has no values for a custom matrix and would return only a reason.
        if (scheme == WeightScheme::kCustom) continue;
        // The gaps of 1, 2, 4 and 1 tell schemes that use distances from those that use order.
        // Linear weights give codes 1 and 7 a credit of 1 - 6/8 = 0.25. No code is negative, so
        // ratio weights work as well.
        const WeightMatrix m = BuildWeights(scheme, kUneven);
        const std::string name(WeightSchemeName(scheme));
        // These two checks stop the test before At could index an empty or short matrix.
        ASSERT_TRUE(m.Defined()) << name << ": " << m.reason;
        ASSERT_EQ(m.w.size(), kUneven.size() * kUneven.size()) << name;
        double total = 0.0;
        for (size_t k = 0; k < kUneven.size(); ++k) {
            EXPECT_EQ(m.At(k, k), 1.0) << name;
            for (size_t l = 0; l < kUneven.size(); ++l) {
                EXPECT_GE(m.At(k, l), 0.0) << name;
                EXPECT_LE(m.At(k, l), 1.0) << name;
                EXPECT_EQ(m.At(k, l), m.At(l, k)) << name;
                total += m.At(k, l);
            }
        }
        // The stored total must equal the sum over all cells, diagonal included. The comparison
        // allows for rounding in the additions.
        EXPECT_DOUBLE_EQ(m.total, total) << name;
        // The two end codes are as far apart as codes get, except on a circle.
        if (scheme != WeightScheme::kCircular) {
            EXPECT_NEAR(m.At(0, kUneven.size() - 1), 0.0, 1e-15) << name;
        }
    }
}

TEST(WeightSchemes, OrdinalReadsOnlyTheOrder) {
    // Code 7 is fourth in its list just as 4 is in the other, so both lists must give identical
    // weights, compared without a tolerance.
    EXPECT_EQ(BuildWeights(WeightScheme::kOrdinal, kUneven).w,
              BuildWeights(WeightScheme::kOrdinal, std::vector<int32_t>{1, 2, 3, 4, 5}).w);
}

TEST(WeightSchemes, LinearAndQuadraticIgnoreTheCodesScale) {
    const std::vector<int32_t> rescaled = {10, 12, 16, 24, 26};  // 2x + 10
    // These schemes divide a distance by the full range, so shift and factor cancel: codes 1 and 7
    // give 6/8, their images 12 and 24 give 12/16. Ratio weights are left out because they divide
    // by the sum of two codes, which a shift changes.
    for (const WeightScheme scheme : {WeightScheme::kLinear, WeightScheme::kQuadratic, WeightScheme::kRadical}) {
        const WeightMatrix a = BuildWeights(scheme, kUneven);
        const WeightMatrix b = BuildWeights(scheme, rescaled);
        for (size_t i = 0; i < a.w.size(); ++i) EXPECT_NEAR(a.w[i], b.w[i], 1e-15);
    }
}

TEST(WeightSchemes, CircularMakesTheEndCodesNeighbours) {
    // Four codes on a circle put 4 one step from 1, just like 2, while 3 lies opposite. The
    // squared sine of a quarter, a half and three quarters of π is 0.5, 1 and 0.5, which leaves
    // credits of 0.5, 0 and 0.5.
    const WeightMatrix m = BuildWeights(WeightScheme::kCircular, std::vector<int32_t>{1, 2, 3, 4});
    EXPECT_NEAR(m.At(0, 1), 0.5, 1e-15);
    EXPECT_NEAR(m.At(0, 2), 0.0, 1e-15);
    EXPECT_NEAR(m.At(0, 3), 0.5, 1e-15);
}

TEST(WeightSchemes, RatioTakesTheCodeZero) {
    const WeightMatrix m = BuildWeights(WeightScheme::kRatio, std::vector<int32_t>{0, 1, 2});
    ASSERT_TRUE(m.Defined());
    // For code 0 with itself the ratio would be 0 / 0, so the diagonal has to come out as 1
    // without that division.
    EXPECT_EQ(m.At(0, 0), 1.0);
    EXPECT_NEAR(m.At(1, 2), 1.0 - 1.0 / 9.0, 1e-15);  // ((1 − 2) / 3)² over ((2 − 0) / 2)²
}

// `reason` is compared word for word, so a change of wording in the library has to be repeated
// here.
struct NoWeightsCase {
    std::string name;
    WeightScheme scheme;
    std::vector<int32_t> codes;
    std::string reason;
};

std::ostream& operator<<(std::ostream& out, const NoWeightsCase& c) { return out << c.name; }

class NoWeights : public ::testing::TestWithParam<NoWeightsCase> {};

TEST_P(NoWeights, CarryTheirReasonAndNoMatrix) {
    const WeightMatrix m = BuildWeights(GetParam().scheme, GetParam().codes);
    EXPECT_EQ(m.reason, GetParam().reason);
    // Callers can tell that there are no weights from the reason or from the empty `w`; both must
    // agree.
    EXPECT_TRUE(m.w.empty());
}

// One code is refused under identity weights too, so the rule does not depend on partial credit.
INSTANTIATE_TEST_SUITE_P(
    Weights, NoWeights,
    ::testing::Values(
        NoWeightsCase{"NoCodes", WeightScheme::kLinear, {}, "no codes in the data"},
        NoWeightsCase{"OneCode", WeightScheme::kQuadratic, {4}, kOneCategoryOnly.english},
        NoWeightsCase{"OneCodeIdentity", WeightScheme::kIdentity, {4}, kOneCategoryOnly.english},
        NoWeightsCase{"RatioWithNegativeCode", WeightScheme::kRatio, {-1, 0, 2}, "ratio weights need codes of 0 or more"},
        NoWeightsCase{"CustomWithoutMatrix", WeightScheme::kCustom, {1, 2}, "custom weights need a matrix"}),
    [](const auto& testInfo) { return testInfo.param.name; });

// The expected messages below quote these three codes and the 3 by 3 size, so changing the list
// changes them as well.
const std::vector<int32_t> kCodes = {1, 2, 3};

TEST(CustomWeightText, IsReadAsWrittenAsymmetryIncluded) {
    // The text mixes a byte order mark, both line endings, blank lines, tabs, repeated spaces, a
    // plus sign and an exponent. The literal is split after \xBF because a hex escape takes in
    // every hex digit that follows, including the 1.
    const CustomWeights read = ParseWeightMatrixText(
        "\xEF\xBB\xBF" "1 0.5 0\r\n\n  0.25\t1   +0.75 \r\n0 1e-1 1\n\n", kCodes);
    ASSERT_TRUE(read.matrix.has_value()) << read.message;
    EXPECT_EQ(read.matrix->scheme, WeightScheme::kCustom);
    EXPECT_EQ(read.matrix->codes, kCodes);
    // Weights are stored row by row and not mirrored: row 1, column 2 holds 0.5, while row 2,
    // column 1 holds 0.25.
    EXPECT_EQ(read.matrix->w, (std::vector<double>{1, 0.5, 0, 0.25, 1, 0.75, 0, 0.1, 1}));
    EXPECT_DOUBLE_EQ(read.matrix->total, 4.6);
    EXPECT_TRUE(read.message.empty());
}

// Both languages are checked for the same text, so the row, column and count must agree between
// them.
struct RefusedText {
    std::string name;
    std::string text;
    std::string message;
    std::string german;  // the desktop's words
};

std::ostream& operator<<(std::ostream& out, const RefusedText& c) { return out << c.name; }

class RefusedWeightText : public ::testing::TestWithParam<RefusedText> {};

TEST_P(RefusedWeightText, SaysWhereAndWhy) {
    const CustomWeights read = ParseWeightMatrixText(GetParam().text, kCodes);
    EXPECT_FALSE(read.matrix.has_value());
    EXPECT_EQ(read.message, GetParam().message);
    EXPECT_EQ(read.german, GetParam().german);
}

// Rows and columns are counted from 1, and only the first problem is reported: DecimalComma has a
// bad weight in row 2 as well. A row's length is checked before its numbers, so "1,0,0" is
// reported as one weight, not as a bad number. "inf" and "nan" get a message of their own, apart
// from words such as "half".
INSTANTIATE_TEST_SUITE_P(
    Weights, RefusedWeightText,
    ::testing::Values(
        RefusedText{"Empty", " \n\n",
                    "the weight matrix is empty; the data have 3 codes (1, 2, 3), so it needs 3 "
                    "rows of 3 weights, one per code in ascending order",
                    "die Gewichtsmatrix ist leer; die Daten haben 3 Codes (1, 2, 3), also braucht sie 3 Zeilen mit je 3 "
                    "Gewichten, eine je Code in aufsteigender Reihenfolge"},
        RefusedText{"TooFewRows", "1 0 0\n0 1 0\n",
                    "the weight matrix has 2 rows; the data have 3 codes (1, 2, 3), so it needs "
                    "3 rows of 3 weights, one per code in ascending order",
                    "die Gewichtsmatrix hat 2 Zeilen; die Daten haben 3 Codes (1, 2, 3), also braucht sie 3 Zeilen mit je "
                    "3 Gewichten, eine je Code in aufsteigender Reihenfolge"},
        RefusedText{"ShortRow", "1 0 0\n0 1\n0 0 1\n",
                    "row 2 of the weight matrix has 2 weights; it needs 3, one per code",
                    "Zeile 2 der Gewichtsmatrix hat 2 Gewichte; sie braucht 3, eines je Code"},
        RefusedText{"DecimalComma", "1 0,5 0\n0,5 1 0\n0 0 1\n",
                    "row 1, column 2 of the weight matrix: \"0,5\" is not a number (weights are "
                    "separated by spaces, with a decimal point)",
                    "Zeile 1, Spalte 2 der Gewichtsmatrix: \u201E0,5\u201C ist keine Zahl (Gewichte mit Leerzeichen getrennt, "
                    "mit Dezimalpunkt)"},
        RefusedText{"CommaSeparated", "1,0,0\n0,1,0\n0,0,1\n",
                    "row 1 of the weight matrix has 1 weight; it needs 3, one per code",
                    "Zeile 1 der Gewichtsmatrix hat 1 Gewicht; sie braucht 3, eines je Code"},
        RefusedText{"Word", "1 0 0\n0 1 half\n0 0 1\n",
                    "row 2, column 3 of the weight matrix: \"half\" is not a number (weights are "
                    "separated by spaces, with a decimal point)",
                    "Zeile 2, Spalte 3 der Gewichtsmatrix: \u201Ehalf\u201C ist keine Zahl (Gewichte mit Leerzeichen getrennt, "
                    "mit Dezimalpunkt)"},
        RefusedText{"Infinite", "1 0 0\n0 1 0\ninf 0 1\n",
                    "row 3, column 1 of the weight matrix: \"inf\" is not a finite number",
                    "Zeile 3, Spalte 1 der Gewichtsmatrix: \u201Einf\u201C ist keine endliche Zahl"},
        RefusedText{"NotANumber", "1 0 0\n0 1 0\n0 nan 1\n",
                    "row 3, column 2 of the weight matrix: \"nan\" is not a finite number",
                    "Zeile 3, Spalte 2 der Gewichtsmatrix: \u201Enan\u201C ist keine endliche Zahl"},
        RefusedText{"AboveOne", "1 0 0\n0 1 1.5\n0 0 1\n",
                    "row 2, column 3 of the weight matrix: 1.5 is outside 0 to 1",
                    "Zeile 2, Spalte 3 der Gewichtsmatrix: 1.5 liegt nicht zwischen 0 und 1"},
        RefusedText{"Negative", "1 -0.25 0\n0 1 0\n0 0 1\n",
                    "row 1, column 2 of the weight matrix: -0.25 is outside 0 to 1",
                    "Zeile 1, Spalte 2 der Gewichtsmatrix: -0.25 liegt nicht zwischen 0 und 1"},
        RefusedText{"DiagonalBelowOne", "1 0 0\n0 0.9 0\n0 0 1\n",
                    "row 2, column 2 of the weight matrix: 0.9 on the diagonal; a code's weight "
                    "with itself must be 1",
                    "Zeile 2, Spalte 2 der Gewichtsmatrix: 0.9 auf der Diagonale; das Gewicht eines Codes mit sich "
                    "selbst muss 1 sein"}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(CustomWeightText, NeedsCodesToWeigh) {
    // The text is a valid matrix for one code, so the refusal comes from the empty list of codes.
    EXPECT_EQ(ParseWeightMatrixText("1\n", {}).message, "the data have no codes to weigh");
}

TEST(CustomWeightText, OneCodeGivesNoWeightedFigures) {
    const CustomWeights read = ParseWeightMatrixText("1\n", std::vector<int32_t>{5});
    ASSERT_TRUE(read.matrix.has_value()) << read.message;
    // The text is accepted, unlike the refused ones above; the reason on the matrix is what later
    // keeps the figures empty.
    EXPECT_EQ(read.matrix->reason, kOneCategoryOnly);
}

// The list stops after 12 codes with an ellipsis, but the counts still say 40. The rows are too
// short as well, yet the message is about the number of rows, so that check comes first.
TEST(CustomWeightText, ManyCodesAreCountedNotListed) {
    std::vector<int32_t> codes;
    for (int32_t code = 1; code <= 40; ++code) codes.push_back(code);
    EXPECT_EQ(ParseWeightMatrixText("1 0\n0 1\n", codes).message,
              "the weight matrix has 2 rows; the data have 40 codes (1, 2, 3, 4, 5, 6, 7, 8, 9, "
              "10, 11, 12, …), so it needs 40 rows of 40 weights, one per code in ascending order");
}

}  // namespace
}  // namespace ratemark::agreement
