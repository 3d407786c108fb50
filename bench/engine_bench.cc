// The engine on the three data texts: reading alone, and the whole run into a report file.
// Each benchmark counts units (data rows) per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_data.h"
#include "ratemark_engine.h"
#include "report_file.h"
#include "input/data_text_reader.h"

namespace ratemark::bench {
namespace {

class CountingMessages final : public MessageSink {
public:
    void ShowMessage(std::string_view) override { ++count; }
    int count = 0;
};

// A folder of its own under the system's temporary folder, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ratemark-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

void ReadData(benchmark::State& state, const DataShape& shape) {
    const std::string text = GenerateDataText(shape);
    for (auto _ : state) {
        const DataTextReading reading = ReadDataText(text, ReaderLimits::Classic());
        if (reading.failure) {
            state.SkipWithError("the data text was not read");
            break;
        }
        benchmark::DoNotOptimize(reading.ratings.codes.data());
    }
    state.SetItemsProcessed(state.iterations() * shape.units);
}

void RunWholeEngine(benchmark::State& state, const DataShape& shape) {
    const std::string text = GenerateDataText(shape);
    const TemporaryFolder folder;
    if (folder.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ReportFile report((folder.Path() / kReportFileName).string());
    for (auto _ : state) {
        CountingMessages messages;
        const RunResult result = RunReliability(text, messages, report);
        // A run that stopped early or talked would time something else than the full report.
        if (!result.Succeeded() || result.pairCount != PairCount(shape) || messages.count != 0) {
            state.SkipWithError("the run did not compute every pair without a message");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * shape.units);
    state.counters["pairs"] = PairCount(shape);
}

}  // namespace
}  // namespace ratemark::bench

int main(int argc, char** argv) {
    using namespace ratemark::bench;
    for (const DataShape& shape : AllShapes()) {
        const std::string name(shape.name);
        benchmark::RegisterBenchmark(("ReadInputData/" + name).c_str(), ReadData, shape)
            ->Unit(benchmark::kMicrosecond);
        // the report's writes and its truncation are part of the run: wall time counts
        benchmark::RegisterBenchmark(("RunReliability/" + name).c_str(), RunWholeEngine, shape)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
