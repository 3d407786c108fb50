// The benchmark's data texts: each must run through the engine whole and without a
// message, or the benchmarks would time a run that stopped early.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench_data.h"
#include "ratemark_engine.h"
#include "report_sink.h"

namespace ratemark::bench {
namespace {

TEST(BenchDataTest, EveryShapeComputesEveryPairWithoutAMessage) {
    for (const DataShape& shape : AllShapes()) {
        SCOPED_TRACE(shape.name);
        RecordingMessages messages;
        MemoryReport report;
        const RunResult result = RunReliability(GenerateDataText(shape), messages, report);
        EXPECT_TRUE(result.Succeeded());
        EXPECT_EQ(result.pairCount, PairCount(shape));
        EXPECT_EQ(messages.shown, std::vector<std::string>{});
        const std::string counts = "\nAnzahl Codierer: " + std::to_string(shape.coders) +
                                   "\n\nAnzahl Datenzeilen: " + std::to_string(shape.units) + "   ";
        EXPECT_NE(report.Text().find(counts), std::string::npos);
    }
}

TEST(BenchDataTest, LargestShapeHasAboutTwoPercentMissingCodes) {
    std::istringstream words(GenerateDataText(kLargest));
    std::string word;
    size_t missing = 0;
    while (words >> word) missing += word == "999" ? 1 : 0;
    const double share = double(missing) / (double(kLargest.coders) * kLargest.units);
    EXPECT_GT(share, 0.015);
    EXPECT_LT(share, 0.025);
}

}  // namespace
}  // namespace ratemark::bench
