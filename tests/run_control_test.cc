// The run control: progress that rises to its total, a cancel that stops the run and leaves
// the earlier report as it was, and figures that do not depend on being watched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "adversarial_texts.h"
#include "agreement/alpha_bootstrap.h"
#include "agreement/analysis.h"
#include "agreement_data.h"
#include "ratemark_engine.h"
#include "report_file.h"
#include "run_control.h"

namespace ratemark {
namespace {

namespace fs = std::filesystem;

// Six coders, fifteen pairs, five categories.
std::string SixCoderText() {
    return testing::ToDataText(testing::MostlyAgreeingCodes(6, 60, testing::CodeRange(1, 5), 0.8, 7));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Every count of one stage, as the control passed them on.
struct ProgressLog {
    std::vector<RunProgress> seen;
    RunControl::ProgressCallback Callback() {
        return [this](const RunProgress& progress) { seen.push_back(progress); };
    }
};

void ExpectRisingTo(const std::vector<RunProgress>& seen, RunStage stage, int64_t total) {
    ASSERT_FALSE(seen.empty());
    int64_t last = -1;
    for (const RunProgress& progress : seen) {
        EXPECT_EQ(progress.stage, stage);
        EXPECT_EQ(progress.total, total);
        EXPECT_GT(progress.done, last);
        last = progress.done;
    }
    EXPECT_EQ(last, total);
}

TEST(ClassicRunControl, PairProgressRisesToThePairCountAndLeavesTheReportAlone) {
    const std::string text = SixCoderText();
    RecordingMessages plainMessages;
    MemoryReport plain;
    const RunResult unwatched = RunReliability(text, plainMessages, plain);

    ProgressLog log;
    RunControl control(log.Callback());
    RecordingMessages messages;
    MemoryReport report;
    const RunResult watched = RunReliability(text, messages, report, &control);

    ExpectRisingTo(log.seen, RunStage::kPairs, 15);
    EXPECT_EQ(log.seen.front().done, 0);
    EXPECT_EQ(watched.pairCount, 15);
    EXPECT_FALSE(watched.cancelled);
    EXPECT_EQ(report.Text(), plain.Text());
    EXPECT_EQ(messages.shown, plainMessages.shown);
    EXPECT_EQ(unwatched.pairCount, watched.pairCount);
}

// Cancelled once k pairs are done: the run stops within a pair, shows nothing, and the report
// file on disk is the earlier run's to the byte, with no file of the cancelled run beside it.
class CancelAfterPairs : public ::testing::TestWithParam<int64_t> {};

TEST_P(CancelAfterPairs, KeepsThePreviousReport) {
    const fs::path folder = fs::path(::testing::TempDir()) /
                            ("run_control_" + std::to_string(GetParam()) + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "RATEMARK_OUT.txt";
    const std::string text = SixCoderText();
    {
        RecordingMessages messages;
        ReportFile earlier(target.string());
        ASSERT_TRUE(RunReliability(text.substr(0, text.find('\n', text.find('\n') + 1) + 1) + "1 1 1 1 1 1\r\n2 2 2 2 1 2\r\n",
                                   messages, earlier)
                        .reportWritten);
    }
    const std::string earlierBytes = ReadBytes(target);
    const std::set<std::string> earlierFiles = Listing(folder);

    RunControl* control = nullptr;
    int64_t lastDone = -1;
    RunControl cancelling([&](const RunProgress& progress) {
        lastDone = progress.done;
        if (progress.done >= GetParam()) control->Cancel();
    });
    control = &cancelling;
    RecordingMessages messages;
    RunResult result;
    {
        ReportFile file(target.string());
        result = RunReliability(text, messages, file, control);
        EXPECT_FALSE(file.Finished());
    }
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.reportWritten);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(lastDone, GetParam());  // no pair after the one running when it was cancelled
    EXPECT_EQ(ReadBytes(target), earlierBytes);
    EXPECT_EQ(Listing(folder), earlierFiles);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CancelAfterPairs, ::testing::Values(0, 1, 7, 14),
                         [](const auto& param) { return "After" + std::to_string(param.param); });

agreement::AlphaUnits Units(const Ratings& ratings) {
    return agreement::PairableUnits(agreement::CountUnits(ratings));
}

// Watched or not, on one thread or three: the same interval, and replicate counts that rise
// to the total.
class BootstrapThreads : public ::testing::TestWithParam<int32_t> {};

TEST_P(BootstrapThreads, FiguresDoNotDependOnTheControl) {
    const agreement::AlphaUnits units = Units(testing::Fleiss1971());
    agreement::BootstrapOptions options;
    options.replicates = 20001;  // enough draws for three threads; not a multiple of the reporting step
    options.threads = GetParam();
    const agreement::AlphaBootstrap unwatched = agreement::BootstrapAlpha(units, options);

    ProgressLog log;
    RunControl control(log.Callback());
    options.control = &control;
    const agreement::AlphaBootstrap watched = agreement::BootstrapAlpha(units, options);

    ASSERT_TRUE(unwatched.ci.has_value());
    ASSERT_TRUE(watched.ci.has_value());
    EXPECT_EQ(watched.ci->low, unwatched.ci->low);
    EXPECT_EQ(watched.ci->high, unwatched.ci->high);
    EXPECT_EQ(watched.valid, unwatched.valid);
    EXPECT_EQ(watched.belowPoint8, unwatched.belowPoint8);
    EXPECT_FALSE(watched.cancelled);
    ExpectRisingTo(log.seen, RunStage::kReplicates, 20001);
}

INSTANTIATE_TEST_SUITE_P(Threads, BootstrapThreads, ::testing::Values(1, 3),
                         [](const auto& param) { return std::to_string(param.param) + "Threads"; });

TEST(BootstrapControl, CancelStopsEarlyAndLeavesNoInterval) {
    int64_t lastDone = 0;
    RunControl* control = nullptr;
    RunControl cancelling([&](const RunProgress& progress) {
        lastDone = progress.done;
        if (progress.done >= 1000) control->Cancel();
    });
    control = &cancelling;
    agreement::AnalysisOptions options;
    options.bootstrapReplicates = 100000;
    options.threads = 1;
    options.control = control;
    const agreement::AnalysisRecord record = agreement::Analyse(testing::Fleiss1971(), options);
    EXPECT_TRUE(record.cancelled);
    EXPECT_TRUE(record.study.bootstrap.cancelled);
    EXPECT_FALSE(record.study.bootstrap.ci.has_value());
    EXPECT_EQ(lastDone, 1000);
}

}  // namespace
}  // namespace ratemark
