// The largest data set the reader accepts runs through all its pairs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "run_fixture.h"

namespace ratemark {
namespace {

using ratemark::testing::RunEngine;

// Builds a text of 50 coders and 999 rows from a fixed seed, runs the engine on it and checks the
// pair count, 50 × 49 / 2 = 1225. The report must contain the header, the last pair and the
// summary of all pairs, so a run that stops early fails.
TEST(Limits, FiftyCodersAnd999RowsComputeAll1225Pairs) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> category(1, 5);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::string text;
    for (int coder = 0; coder < 50; ++coder) text.append("K").append(std::to_string(coder)).append(" ");
    text += "\n";
    for (int row = 0; row < 999; ++row) {
        const int truth = category(random);
        for (int coder = 0; coder < 50; ++coder) {
            const double roll = chance(random);
            // About 2 % of the codes are 999, 83 % repeat the row's common code and the rest are
            // drawn anew from 1 to 5.
            const int code = roll < 0.02 ? 999 : roll < 0.85 ? truth : category(random);
            text += std::to_string(code) + " ";
        }
        text += "\n";
    }
    const auto outcome = RunEngine(text);
    EXPECT_EQ(outcome.result.pairCount, 1225);
    EXPECT_TRUE(outcome.result.Succeeded());
    EXPECT_NE(outcome.report.find("\nAnzahl Codierer: 50\n\nAnzahl Datenzeilen: 999   "),
              std::string::npos);
    EXPECT_NE(outcome.report.find("=== Paar K48 (Spalten), K49 (Zeilen) ==="), std::string::npos);
    EXPECT_NE(outcome.report.find("=== Alle 1225 Paare === \n"), std::string::npos);
    EXPECT_TRUE(outcome.report.ends_with("84:289-297\n "));
}

}  // namespace
}  // namespace ratemark
