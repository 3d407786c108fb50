// Cohen's kappa and Scott's pi over all pairs, in the shared and the unshared case.
#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"

namespace ratemark {
namespace {

using ratemark::testing::Cp1252;
using ratemark::testing::From;
using ratemark::testing::RunEngine;

// The marker ends before the number of pairs, so it finds the summary whether two or three pairs
// were counted.
constexpr std::string_view kSummaryStart = "\n \n \n=== Alle ";

// Scott counts all 8 + 9 + 8 = 25 pairwise comparisons, 18 of them in agreement, which gives 72%
// and 50 observations. Chance agreement is (18² + 12² + 18² + 2²) / 50² = 31.84%. Cohen's share is
// 18/23: code 4 is used by C alone, so the unit 2 3 4 does not count for the two pairs with C. The
// categories stand in the order they first appear in the data.
TEST(OverallKappa, WorkedExampleSharedCategories) {
    const auto outcome = RunEngine("A B C\n2 2 2\n1 1 1\n1 1 2\n2 2 2\n3 3 3\n3 2 3\n1 999 1\n2 3 4\n3 3 3\n");
    EXPECT_EQ(outcome.result.pairCount, 3);
    EXPECT_EQ(From(outcome.report, kSummaryStart),
              Cp1252("\n \n \n"
                     "=== Alle 3 Paare === \n"
                     "\n"
                     "          Übereinstimmung (p0(Cohen)) über alle Paare = 78.2609%\n"
                     "Erwartete Übereinstimmung (pe(Cohen)) über alle Paare = 33.9286%\n"
                     "\n"
                     "                        kappa (Cohen) über alle Paare = 0.670975\n"
                     "                                   Standardabweichung = 0.0996809\n"
                     "                                     z-Wert (kappa=0) = 6.73123\n"
                     " \n"
                     "Saemtliche Kategorien:    2   1   3   4\n"
                     "Globale Haeufigkeiten:   18  12  18   2\n"
                     "Summe aller paarweisen Beobachtungen: 50\n"
                     "  \n"
                     "          Übereinstimmung (p0(Scott)) über alle Paare = 72%\n"
                     "Erwartete Übereinstimmung (pe(Scott)) über alle Paare = 31.84%\n"
                     "\n"
                     "                        kappa (Scott) über alle Paare = 0.589202\n"
                     "                                   Standardabweichung = 0.132977\n"
                     "                                     z-Wert (kappa=0) = 4.43084\n"
                     "\n"
                     "Formeln in Hubert, L. (1977): Kappa revisited, Psychological Bulletin 84:289-297\n"
                     " "));
}

// A uses only 1 and 2, B only 3 and 4, so their pair has no common category and two pairs remain.
// Cohen counts the units whose codes both coders of a pair use, 6 + 5 = 11 with 9 agreements, or
// 81.8182%. Scott takes all 11 + 10 = 21, or 42.8571%. Its chance agreement is the mean of the two
// pairs weighted by units, (11 × 158/484 + 10 × 126/400) / 21 = 32.0996%, and no standard
// deviation or z follows.
TEST(OverallKappa, WorkedExampleUnsharedCategories) {
    const auto outcome = RunEngine(
        "A B C\n1 3 1\n2 4 2\n1 3 3\n2 4 4\n1 4 1\n2 3 3\n1 4 4\n2 3 2\n1 3 2\n2 4 3\n1 999 1\n");
    EXPECT_EQ(outcome.result.pairCount, 2);
    EXPECT_EQ(From(outcome.report, kSummaryStart),
              Cp1252("\n \n \n"
                     "=== Alle 2 Paare === \n"
                     "\n"
                     "          Übereinstimmung (p0(Cohen)) über alle Paare = 81.8182%\n"
                     "Erwartete Übereinstimmung (pe(Cohen)) über alle Paare = 49.0909%\n"
                     "\n"
                     "                        kappa (Cohen) über alle Paare = 0.642857\n"
                     "                                   Standardabweichung = 0.154203\n"
                     "                                     z-Wert (kappa=0) = 4.1689\n"
                     "--> Hinweis: Kategorien aller Paare verschieden, kappa (Scott) wird gemittelt!\n"
                     "  \n"
                     "          Übereinstimmung (p0(Scott)) über alle Paare = 42.8571%\n"
                     "Erwartete Übereinstimmung (pe(Scott)) über alle Paare = 32.0996%\n"
                     "\n"
                     "                        kappa (Scott) über alle Paare = 0.158432\n"
                     "\n"
                     "Formeln in Hubert, L. (1977): Kappa revisited, Psychological Bulletin 84:289-297\n"
                     " "));
}

TEST(OverallKappa, PairWithoutCountedUnitsWeighsNothing) {
    // A and B never code the same unit: their pair has categories but no counted unit, and
    // its 0/0 agreements must not reach the averages.
    const auto outcome = RunEngine("A B C\n1 999 1\n999 1 1\n2 999 2\n999 2 2\n");
    // The pair of A and B stays in the count of pairs although it adds nothing to the sums. The
    // frequencies 4 and 4 come from the other two pairs alone: two units each, with two codes per
    // unit.
    ASSERT_EQ(outcome.result.pairCount, 3);
    const std::string summary = From(outcome.report, kSummaryStart);
    EXPECT_EQ(summary.find("nan"), std::string::npos) << summary;
    EXPECT_NE(summary.find(Cp1252("(p0(Cohen)) über alle Paare = 100%\n")), std::string::npos);
    EXPECT_NE(summary.find(Cp1252("(p0(Scott)) über alle Paare = 100%\n")), std::string::npos);
    EXPECT_NE(summary.find(Cp1252("kappa (Scott) über alle Paare = 1\n")), std::string::npos);
    EXPECT_NE(summary.find("Globale Haeufigkeiten:    4   4\n"), std::string::npos);
}

// Each unit has a single code, so no pair has a unit to compare. The test asks only for the
// heading and the closing reference line, not for the figures between them.
TEST(OverallKappa, NoCountedUnitAtAllStillEndsTheReport) {
    const auto outcome = RunEngine("A B C\n1 999 999\n999 1 999\n999 999 1\n");
    EXPECT_EQ(outcome.result.pairCount, 3);
    EXPECT_TRUE(outcome.report.ends_with("Psychological Bulletin 84:289-297\n "));
    EXPECT_NE(From(outcome.report, kSummaryStart).find("=== Alle 3 Paare === \n"), std::string::npos);
}

// A code of five digits takes six characters with its blank, while -5 is padded to four. The
// second row of 10000 adds no further entry, since each category is listed once.
TEST(OverallKappa, WideAndNegativeCodesInTheCategoryLine) {
    const auto outcome = RunEngine("A B C\n10000 10000 10000\n10001 10001 10001\n-5 -5 -5\n10000 10000 10000\n");
    ASSERT_EQ(outcome.result.pairCount, 3);
    EXPECT_NE(outcome.report.find("Saemtliche Kategorien:  10000 10001  -5\n"), std::string::npos);
}

}  // namespace
}  // namespace ratemark
