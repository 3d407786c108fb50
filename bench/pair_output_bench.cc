// The pairs of the largest data text, the bulk of a JSON or CSV document: their figures
// computed as a writer walks them, and their JSON text from figures already held. Run under
// `taskset -c 0` for the cost on one CPU.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "agreement/analysis.h"
#include "bench_data.h"
#include "input/data_text_reader.h"
#include "output/json_writer.h"

namespace ratemark::bench {
namespace {

Ratings LargestRatings() {
    const DataTextReading reading = ReadDataText(GenerateDataText(kLargest), ReaderLimits::Unlimited());
    return reading.ratings;
}

agreement::AnalysisOptions Options(bool holdPairs) {
    agreement::AnalysisOptions options;
    options.bootstrapReplicates = 0;
    options.holdPairs = holdPairs;
    return options;
}

void PairFigures(benchmark::State& state) {
    const Ratings ratings = LargestRatings();
    const agreement::AnalysisRecord record = agreement::Analyse(ratings, Options(false));
    size_t pairs = 0;
    for (auto _ : state) {
        agreement::VisitPairs(record, [&](std::span<const agreement::PairFigures> batch) { pairs += batch.size(); });
    }
    state.SetItemsProcessed(static_cast<int64_t>(pairs));
}

void PairJson(benchmark::State& state) {
    const Ratings ratings = LargestRatings();
    const agreement::AnalysisRecord record = agreement::Analyse(ratings, Options(true));
    std::ostringstream out;
    for (auto _ : state) {
        out.str({});
        WriteAnalysisJson(record, out, 2, {});
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(record.pairs.size()));
    state.counters["bytes"] = static_cast<double>(out.str().size());
}

BENCHMARK(PairFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(PairJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ratemark::bench

BENCHMARK_MAIN();
