// The pairs of the largest data text, the bulk of a JSON or CSV document: their figures
// computed as a writer walks them, and their JSON text from figures already held. Run under
// `taskset -c 0` for the cost on one CPU.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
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

// Counts what it is given and keeps none of it, as the command line's output into a file
// or pipe copies nothing further: a growing string stream would time its own copies.
class CountingOutput final : public std::streambuf {
public:
    size_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes += static_cast<size_t>(count);
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
        return traits_type::not_eof(c);
    }
};

void PairJson(benchmark::State& state) {
    const Ratings ratings = LargestRatings();
    const agreement::AnalysisRecord record = agreement::Analyse(ratings, Options(true));
    CountingOutput counted;
    std::ostream out(&counted);
    size_t bytes = 0;
    for (auto _ : state) {
        counted.bytes = 0;
        WriteAnalysisJson(record, out, 2, {});
        bytes = counted.bytes;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(record.pairs.size()));
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(PairFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(PairJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ratemark::bench

BENCHMARK_MAIN();
