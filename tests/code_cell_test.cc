/*
 * Feeds single cell texts to ReadCodeCell and checks how each is classed: a whole-number code, a
 * missing value, not an integer, or out of range. The parameter table holds the text with its
 * expected kind and number, and one test body serves every row. The rows sit in pairs around the
 * borders of the rules, such as 2.0 against 1.5 and 2147483647 against 2147483648.
 */
#include "input/code_cell.h"

#include <gtest/gtest.h>

#include "ratings.h"

namespace ratemark {
namespace {

struct CellCase {
    const char* name;
    std::string_view cell;
    CodeCellKind kind;
    // Rows for rejected cells leave this at 0; the test doesn't compare it for them.
    int32_t code = 0;
};

class CodeCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CodeCellTest, ReadsWholeNumbersAndMissingOnly) {
    const CodeCell cell = ReadCodeCell(GetParam().cell);
    EXPECT_EQ(cell.kind, GetParam().kind);
    // A rejected cell has no number to hold it to, so for "1.5" only the kind counts.
    if (cell.kind == CodeCellKind::kCode || cell.kind == CodeCellKind::kMissing) {
        EXPECT_EQ(cell.code, GetParam().code);
    }
}

// "999.0" is read as the whole number 999 and so counts as missing. The smallest code is written
// -2147483647 - 1 because 2147483648 doesn't fit a 32-bit int, even with a minus in front.
INSTANTIATE_TEST_SUITE_P(
    Cells, CodeCellTest,
    ::testing::Values(
        CellCase{"Plain", "7", CodeCellKind::kCode, 7},
        CellCase{"Negative", "-3", CodeCellKind::kCode, -3},
        CellCase{"Plus", "+4", CodeCellKind::kCode, 4},
        CellCase{"LeadingZero", "007", CodeCellKind::kCode, 7},
        CellCase{"PythonFloatColumn", "2.0", CodeCellKind::kCode, 2},
        CellCase{"Largest", "2147483647", CodeCellKind::kCode, 2147483647},
        CellCase{"Smallest", "-2147483648", CodeCellKind::kCode, -2147483647 - 1},
        CellCase{"Empty", "", CodeCellKind::kMissing, kMissingCode},
        CellCase{"NA", "NA", CodeCellKind::kMissing, kMissingCode},
        CellCase{"Dot", ".", CodeCellKind::kMissing, kMissingCode},
        CellCase{"MissingCode", "999", CodeCellKind::kMissing, kMissingCode},
        CellCase{"MissingCodeWritten2", "999.0", CodeCellKind::kMissing, kMissingCode},
        CellCase{"Fraction", "1.5", CodeCellKind::kNotInteger},
        CellCase{"PointWithoutDigits", "1.", CodeCellKind::kNotInteger},
        CellCase{"Exponent", "1e3", CodeCellKind::kNotInteger},
        CellCase{"Hexadecimal", "0x10", CodeCellKind::kNotInteger},
        CellCase{"LowercaseL", "l", CodeCellKind::kNotInteger},
        CellCase{"LowercaseNa", "na", CodeCellKind::kNotInteger},
        CellCase{"NaN", "NaN", CodeCellKind::kNotInteger},
        CellCase{"TwoSigns", "+-5", CodeCellKind::kNotInteger},
        CellCase{"SignOnly", "-", CodeCellKind::kNotInteger},
        CellCase{"DecimalComma", "1,0", CodeCellKind::kNotInteger},
        CellCase{"AboveRange", "2147483648", CodeCellKind::kOutOfRange},
        CellCase{"BelowRange", "-2147483649", CodeCellKind::kOutOfRange},
        CellCase{"TwentyDigits", "99999999999999999999", CodeCellKind::kOutOfRange}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ratemark
