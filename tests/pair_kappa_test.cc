// A pair's coefficients: Cohen's kappa over the common categories, Scott's pi over all units.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/messages.h"
#include "run_fixture.h"
#include "classic/steps.h"
#include "two_coder_pair.h"
#include "worked_examples.h"

namespace ratemark {
namespace {

using namespace ratemark::messages;
using ratemark::testing::Cp1252;

using ratemark::testing::PairOutcome;

// Runs two coders' codes, one unit per row, through the pair step and returns its result,
// messages, report block, coefficients and category list. Result 1 means the run may go on, even
// where Cohen's kappa is undefined or skipped; result 0 means Cohen's kappa was not above zero.
// The tests check the coefficients and the text written from them side by side, because a NaN in
// the record appears as words in the report. Labels and expected texts pass through Cp1252 first,
// since the block is in that encoding.
PairOutcome ComputePair(const std::string& rows) { return ratemark::testing::TwoCoderPair(rows).Compute(); }

TEST(PairKappa, WorkedExample) {
    const PairOutcome p = ComputePair(ratemark::testing::kTwoCoderRows);
    ASSERT_EQ(p.result, 1);
    EXPECT_TRUE(p.messages.empty());
    EXPECT_EQ(p.block, Cp1252(ratemark::testing::kTwoCoderCoefficients));
    const PairCoefficients& c = p.coefficients;
    EXPECT_EQ(c.agreements, 6);
    ASSERT_TRUE(c.cohen);
    // One of the 8 units has code 3, which only one of the coders uses. Cohen leaves it out and
    // counts 7 units, while Scott counts 8.
    EXPECT_EQ(c.cohen->total, 7);
    EXPECT_EQ(c.cohen->p0, 6.0f / 7.0f);
    // Within the codes 1 and 2 the coders' totals are 4 and 3 against 5 and 2, so pe = (4·5 + 3·2)
    // / 49 = 26/49.
    EXPECT_EQ(c.cohen->pe, static_cast<float>(26.0 / 49.0));
    // The expected kappa takes pe as the float already rounded, computes in double and narrows at
    // the end. The comparison is exact, so another order of rounding could fail here.
    EXPECT_EQ(c.cohen->kappa.kappa, static_cast<float>((6.0 / 7 - c.cohen->pe) / (1 - c.cohen->pe)));
    EXPECT_EQ(c.scott.total, 8);
    EXPECT_EQ(c.scott.p0, 0.75f);
    // Scott pools both coders: 10, 5 and 1 of 16 codes, so pe = (100 + 25 + 1) / 256 = 0.4921875.
    EXPECT_EQ(c.scott.pe, 0.4921875f);
    EXPECT_EQ(p.categories, (std::vector<int32_t>{1, 2, 3}));
}

// The figure after a label, up to the end of its line.
std::string Figure(const std::string& block, std::string_view label) {
    const std::string utf = Cp1252(label);
    const size_t at = block.find(utf);
    if (at == std::string::npos) return "<missing>";
    const size_t start = at + utf.size();
    // On the block's last line there is no newline to find. The count then becomes huge and substr
    // stops at the end of the text.
    return block.substr(start, block.find('\n', start) - start);
}

int Occurrences(const std::string& text, std::string_view part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(PairKappa, PerfectAgreementOnTwoCategories) {
    const PairOutcome p = ComputePair("1 1\n2 2\n1 1\n2 2\n");
    ASSERT_EQ(p.result, 1);
    // Cohen's percentages drop trailing zeros, Scott's keep two decimals, so the same share reads
    // 100% here and 100.00% below.
    EXPECT_EQ(Figure(p.block, "(p0(Cohen) = "), "100%");
    EXPECT_EQ(Figure(p.block, "(pe(Cohen)) = "), "50%");
    EXPECT_EQ(Figure(p.block, "(p0(Scott)) = "), "100.00%");
    EXPECT_EQ(Figure(p.block, "(pe(Scott)) = "), "50.00%");
    EXPECT_EQ(Figure(p.block, "kappa (Cohen) = "), "1.000000");
    EXPECT_EQ(Figure(p.block, "kappa (Scott) = "), "1.000000");
    EXPECT_EQ(Occurrences(p.block, "Standardabweichung = 0.500000\n"), 2);
    // z is kappa divided by the standard deviation, 1 / 0.5 = 2. The block ends without a newline,
    // so one is added to let its last line match too.
    EXPECT_EQ(Occurrences(p.block + "\n", "z-Wert (kappa=0) = 2.000000\n"), 2);
}

TEST(PairKappa, OneCommonCategoryLeavesCohenUndefinedAndGoesOn) {
    const PairOutcome p = ComputePair("1 1\n1 2\n3 1\n");
    // Code 1 is the one common category and the first row the one unit Cohen counts, so p0 = pe =
    // 1. A NaN kappa does not count as "not above zero", and the pair still succeeds.
    ASSERT_EQ(p.result, 1);
    EXPECT_TRUE(p.messages.empty());
    EXPECT_EQ(Figure(p.block, "(p0(Cohen) = "), "100%");
    EXPECT_EQ(Figure(p.block, "(pe(Cohen)) = "), "100%");
    // 0/0: the record keeps the NaN, the report says in words that kappa has no value
    EXPECT_TRUE(std::isnan(p.coefficients.cohen->kappa.kappa));
    EXPECT_EQ(Figure(p.block, "kappa (Cohen) = "), "nicht definiert");
    EXPECT_EQ(Occurrences(p.block, "Standardabweichung = nicht definiert\n"), 1);
    EXPECT_EQ(p.coefficients.cohen->p0, 1.0f);
    EXPECT_EQ(p.coefficients.cohen->pe, 1.0f);
    EXPECT_EQ(Figure(p.block, "(p0(Scott)) = "), "33.33%");
    EXPECT_EQ(Figure(p.block, "(pe(Scott)) = "), "50.00%");
    // Scott sees one agreement in three units: (1/3 - 1/2) / (1 - 1/2) = -1/3. A negative Scott
    // coefficient does not fail the pair.
    EXPECT_EQ(Figure(p.block, "kappa (Scott) = "), "-0.333333");
    EXPECT_TRUE(p.block.ends_with("Standardabweichung = 0.430331\n"
                                  "                     z-Wert (kappa=0) = -0.774597"));
}

TEST(PairKappa, NoUnitInTheCommonCategoriesSkipsCohen) {
    // Both coders use code 1, but in different units, so no unit has both its codes in the common
    // set.
    const PairOutcome p = ComputePair("1 3\n2 1\n");
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.block, Cp1252("\n"
                              "Übereinstimmungen: 0\n"
                              " \n"
                              "Keine gemeinsamen Kategorien nach Cohen!\n"
                              " \n"
                              "  Gesamtzahl paarweise Beobachtungen:   2\n"
                              "          Übereinstimmung (p0(Scott)) = 0.00%\n"
                              "Erwartete Übereinstimmung (pe(Scott)) = 37.50%\n"
                              "\n"
                              "                        kappa (Scott) = -0.600000\n"
                              "                   Standardabweichung = 0.509902\n"
                              "                     z-Wert (kappa=0) = -1.176697"));
    EXPECT_FALSE(p.coefficients.cohen);
    // The list is not sorted: 1, 3, 2 is the order met when reading the rows from left to right.
    EXPECT_EQ(p.categories, (std::vector<int32_t>{1, 3, 2}));
}

TEST(PairKappa, KappaNotAboveZeroFailsAfterCohensAgreementLines) {
    const struct {
        const char* rows;
        std::string expected;
    } cases[] = {
        {"1 2\n2 1\n1 2\n", Cp1252("\nÜbereinstimmungen: 0\n \n"
                                   "  Gesamtzahl paarweise Beobachtungen:   3\n"
                                   "           Übereinstimmung (p0(Cohen) = 0%\n"
                                   "Erwartete Übereinstimmung (pe(Cohen)) = 44.4444%")},
        // p0 exactly equal to pe: kappa 0 fails like a negative one
        {"1 1\n1 2\n2 1\n2 2\n", Cp1252("\nÜbereinstimmungen: 2\n \n"
                                        "  Gesamtzahl paarweise Beobachtungen:   4\n"
                                        "           Übereinstimmung (p0(Cohen) = 50%\n"
                                        "Erwartete Übereinstimmung (pe(Cohen)) = 50%")},
    };
    // In the first case pe = (2·1 + 1·2) / 9 = 44.4444% against p0 = 0. Both blocks stop after
    // Cohen's pe, without kappa, z or Scott's lines.
    for (const auto& c : cases) {
        const PairOutcome p = ComputePair(c.rows);
        EXPECT_EQ(p.result, 0) << c.rows;
        EXPECT_EQ(p.messages, std::vector<std::string>{std::string(kKappaNotPositive)});
        EXPECT_EQ(p.block, c.expected);
    }
}

TEST(PairKappa, PairWithoutCountedUnitsPrintsZeroOverZero) {
    // Each row holds a 999, which is not counted as a code, so no unit is left. Scott's shares
    // become 0/0, yet the result stays 1.
    const PairOutcome p = ComputePair("1 999\n999 1\n");
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.coefficients.scott.total, 0);
    EXPECT_NE(p.block.find(Cp1252("Keine gemeinsamen Kategorien nach Cohen!")), std::string::npos);
    EXPECT_TRUE(std::isnan(p.coefficients.scott.p0));
    EXPECT_TRUE(std::isnan(p.coefficients.scott.pe));
}

}  // namespace
}  // namespace ratemark
