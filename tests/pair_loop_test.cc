// Whole runs: the order of the report's blocks and the messages of a failing run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/classic_observer.h"
#include "input/data_text_reader.h"
#include "output/messages.h"
#include "ratemark_engine.h"
#include "run_fixture.h"
#include "output/classic_report.h"
#include "worked_examples.h"

namespace ratemark {
namespace {

using namespace ratemark::messages;
using ratemark::testing::Cp1252;
using ratemark::testing::RunEngine;

using Messages = std::vector<std::string>;
// Runs the whole classic engine on short data texts and compares the pair count, the messages in
// order and the report. The count is -1 when reading or a kappa fails and 0 when no pair is left,
// while a dropped pair merely lowers it. Messages go from the particular cause to the step that
// failed because of it. Once the data are read, the report closes with the reference line even if
// a later pair ends the run; after a failed read that line is missing. The last test replaces the
// written report with an observer that receives records.
std::string S(std::string_view text) { return std::string(text); }

// Kept as a std::string so that the expected reports can be joined with +.
const std::string kReference(kReferenceLine);

// The coder named earlier in the data supplies the columns and the later one the rows, so the pair
// (A, C) is Heading("A", "C").
std::string Heading(std::string_view column, std::string_view row) {
    return "\n \n \n=== Paar " + S(column) + " (Spalten), " + S(row) + " (Zeilen) ===\n \n";
}

TEST(PairLoop, TwoCodersGiveTheWholeReportWithoutSummary) {
    const auto outcome = RunEngine(std::string("X Y\n") + ratemark::testing::kTwoCoderRows);
    EXPECT_EQ(outcome.result.pairCount, 1);
    EXPECT_TRUE(outcome.result.Succeeded());
    // X uses three codes and Y two. That gives a message but does not stop the run, and the table
    // has no row for code 3 because Y never gives it.
    EXPECT_EQ(outcome.messages, Messages{S(kCategoryCountsDiffer)});
    EXPECT_EQ(outcome.report,
              Cp1252("\nCodierer: X\nCodierer: Y\nAnzahl Codierer: 2\n\nAnzahl Datenzeilen: 8   " +
                     Heading("X", "Y") +
                     "Kodierungen: \n"
                     "Code   1   2   3 Sum\n"
                     "   1   4   1   1   6\n"
                     "   2   0   2   0   2\n"
                     "Sum    4   3   1   8\n" +
                     ratemark::testing::kTwoCoderCoefficients +
                     kReference));
}

TEST(PairLoop, FailedReadShowsItsMessagesInOrderAndWritesNothingMore) {
    const struct {
        const char* text;
        Messages messages;
        std::string report;
    } cases[] = {
        {"", {S(kNoCoderNames), S(kReadFailed), S(kNoVariables), S(kCrossTablesFailed)}, ""},
        {"A B", {S(kFirstRowFault) + " (Datenzeile 1, Ende des Textes)", S(kReadFailed), S(kNoVariables), S(kCrossTablesFailed)},
         "\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n"},
        {"A B 1 2 3", {S(kNotRectangular) + " (Datenzeile 2, Ende des Textes)", S(kReadFailed), S(kNoVariables), S(kCrossTablesFailed)},
         "\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n"},
    };
    // Names and codes may share one line: in "A B 1 2 3" the first number ends the names, and
    // three codes for two coders leave row 2 one short. The coders are already reported by then,
    // but the number of data rows is not.
    for (const auto& c : cases) {
        const auto outcome = RunEngine(c.text);
        EXPECT_EQ(outcome.result.pairCount, -1) << c.text;
        EXPECT_FALSE(outcome.result.Succeeded());
        EXPECT_EQ(outcome.messages, c.messages) << c.text;
        EXPECT_EQ(outcome.report, c.report) << c.text;
    }
}

TEST(PairLoop, OneCoderHasNoPair) {
    const auto outcome = RunEngine("A 1 2 3");
    // One coder is no read error: the count is 0 and not -1, and the report still has its row
    // count and reference line.
    EXPECT_EQ(outcome.result.pairCount, 0);
    EXPECT_EQ(outcome.messages, Messages{S(kCrossTablesFailed)});
    EXPECT_EQ(outcome.report,
              "\nCodierer: A\nAnzahl Codierer: 1\n\nAnzahl Datenzeilen: 3   " + kReference);
}

TEST(PairLoop, DroppedPairsKeepTheirHeadingAlone) {
    // C shares no code with A or B: both of its pairs are dropped
    const auto twoDropped = RunEngine("A B C\n1 1 5\n2 2 6\n1 1 5\n");
    EXPECT_EQ(twoDropped.result.pairCount, 1);
    EXPECT_EQ(twoDropped.messages, (Messages{S(kNoCommonCategories), S(kNoCommonCategories)}));
    // The two headings follow one another directly, so a dropped pair gets no table and no
    // coefficients.
    EXPECT_TRUE(twoDropped.report.ends_with(Heading("A", "C") + Heading("B", "C") + kReference));

    const auto allDropped = RunEngine("A B\n1 2\n1 2\n");
    // Losing the one pair there is gives 0, not -1, but adds the message that the cross tables
    // failed.
    EXPECT_EQ(allDropped.result.pairCount, 0);
    EXPECT_EQ(allDropped.messages, (Messages{S(kNoCommonCategories), S(kCrossTablesFailed)}));
    EXPECT_TRUE(allDropped.report.ends_with(Heading("A", "B") + kReference));
}

TEST(PairLoop, KappaFailureEndsTheLoopBeforeTheNextHeading) {
    // (A, B) agree fully; (A, C) never agree; (B, C) is never started
    const auto outcome = RunEngine("A B C\n1 1 2\n2 2 1\n1 1 2\n2 2 1\n");
    // The pair (A, B) was computed, yet the count is -1 and not 1: a kappa failure discards the
    // count of the whole run.
    EXPECT_EQ(outcome.result.pairCount, -1);
    EXPECT_EQ(outcome.messages,
              (Messages{S(kKappaNotPositive), S(kKappaFailed), S(kCrossTablesFailed)}));
    EXPECT_EQ(outcome.report.find("=== Paar B"), std::string::npos);
    // A and C have p0 = 0 and pe = 50%, so the block stops at pe and the reference line follows at
    // once.
    EXPECT_TRUE(outcome.report.ends_with(
        Cp1252("Erwartete Übereinstimmung (pe(Cohen)) = 50%") + kReference));
}

TEST(PairLoop, PairsComeInCoderOrderBeyondTwentySlots) {
    // 7 coders give 21 pairs, one more than the classic 20 slots
    std::string text = "A B C D E F G\n";
    // The rows alternate between all 2s and all 1s. Two codes and full agreement give each pair a
    // kappa of 1; with a single code Cohen's kappa would be undefined.
    for (int row = 0; row < 6; ++row) text += row % 2 ? "1 1 1 1 1 1 1\n" : "2 2 2 2 2 2 2\n";
    const auto outcome = RunEngine(text);
    EXPECT_EQ(outcome.result.pairCount, 21);
    EXPECT_TRUE(outcome.messages.empty());
    std::string headings;
    size_t at = 0;
    for (char first = 'A'; first < 'G'; ++first) {
        for (char second = first + 1; second <= 'G'; ++second) {
            // The search starts at the previous heading's position. Two different headings cannot
            // start at the same place, so a heading out of order is not found.
            at = outcome.report.find(Heading(std::string(1, first), std::string(1, second)), at);
            ASSERT_NE(at, std::string::npos) << first << second;
        }
    }
    EXPECT_NE(outcome.report.find("=== Alle 21 Paare === \n"), std::string::npos);
}

TEST(PairLoop, FullCategoryListEndsTheRun) {
    // Two rows leave room for 7 codes; every pair registers a new code of its row coder,
    // and the pair (A, G) would bring the eighth.
    const auto outcome = RunEngine("A B C D E F G\n1 1 1 1 1 1 1\n10 11 12 13 14 15 16\n");
    EXPECT_EQ(outcome.result.pairCount, -1);
    ASSERT_GE(outcome.messages.size(), 3u);
    const Messages tail(outcome.messages.end() - 3, outcome.messages.end());
    // Only the last three messages are compared, so earlier pairs may add messages without
    // breaking the test.
    EXPECT_EQ(tail, (Messages{S(kTooManyCategories), S(kKappaFailed), S(kCrossTablesFailed)}));
    // the failing pair writes nothing of its own after its table
    EXPECT_TRUE(outcome.report.ends_with("Sum    1   1   2\n" + kReference));
    EXPECT_EQ(outcome.report.find("=== Paar B"), std::string::npos);
}

// Another face takes the run's records in the report's order, and the report gets none of
// its text; a pair that ends the run ends the records there too.
class RecordedSteps final : public ClassicObserver {
public:
    std::vector<std::string> steps;
    bool Header(const ClassicHeader& header) override {
        steps.push_back("header " + std::to_string(header.coderNames.size()));
        return true;
    }
    // The table pointer is null for a dropped pair, which is still reported so that its heading
    // can be shown.
    bool PairTabulated(std::string_view column, std::string_view row, const CrossTable* table,
                       const std::vector<std::pair<int32_t, std::string>>&) override {
        steps.push_back("pair " + S(column) + S(row) + (table != nullptr ? " tabulated" : " dropped"));
        return true;
    }
    bool PairComputed(const PairCoefficients& coefficients) override {
        // A pair that ends the run is handed over as well, with a status other than kComputed.
        steps.push_back(coefficients.status == PairKappaStatus::kComputed ? "computed" : "stopped");
        return true;
    }
    // Called at the end of a stopped run too, then with a null summary.
    bool Ended(const HubertSummary* summary) override {
        steps.push_back(summary != nullptr ? "summary" : "no summary");
        return true;
    }
};

TEST(PairLoop, HandsItsRecordsToAnObserverInTheReportsOrder) {
    const struct {
        const char* text;
        int32_t pairCount;
        std::vector<std::string> steps;
    } cases[] = {
        {"A B C\n1 1 1\n2 2 2\n1 1 2\n2 2 2\n1 1 1\n", 3,
         {"header 3", "pair AB tabulated", "computed", "pair AC tabulated", "computed", "pair BC tabulated",
          "computed", "summary"}},
        // A and C agree at chance level: the run ends at their pair
        {"A B C\n1 1 1\n2 2 1\n1 2 2\n2 2 2\n", -1,
         {"header 3", "pair AB tabulated", "computed", "pair AC tabulated", "stopped", "no summary"}},
    };
    // In the second case A and B give p0 = 3/4 and pe = 1/2 and go on. A and C give p0 = pe = 1/2,
    // so kappa is 0 and (B, C) is not reached.
    for (const auto& c : cases) {
        RecordedSteps observer;
        RecordingMessages messages;
        MemoryReport report;
        const RunResult result =
            RunClassic(ReadDataText(c.text, ReaderLimits::Classic()), messages, report, observer);
        EXPECT_EQ(result.pairCount, c.pairCount) << c.text;
        EXPECT_EQ(observer.steps, c.steps) << c.text;
        EXPECT_TRUE(report.Text().empty()) << c.text;
    }
}

}  // namespace
}  // namespace ratemark
