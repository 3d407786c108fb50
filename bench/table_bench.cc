// Reading the largest study as a CSV table and as a long table, units per second.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench_data.h"
#include "input/table_reader.h"

namespace ratemark::bench {
namespace {

std::vector<std::vector<std::string>> Words(const std::string& dataText, int32_t coders) {
    std::istringstream words(dataText);
    std::vector<std::vector<std::string>> rows(1);
    for (std::string word; words >> word;) {
        if (rows.back().size() == static_cast<size_t>(coders)) rows.emplace_back();
        rows.back().push_back(word);
    }
    return rows;
}

// The data text's study with empty cells for missing codes.
std::string WideCsv(const DataShape& shape) {
    std::string csv;
    for (const auto& row : Words(GenerateDataText(shape), shape.coders)) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) csv.push_back(',');
            if (row[c] != "999") csv.append(row[c]);
        }
        csv.push_back('\n');
    }
    return csv;
}

// One line per code given; missing codes have no line.
std::string LongCsv(const DataShape& shape) {
    const auto rows = Words(GenerateDataText(shape), shape.coders);
    std::string csv = "unit,coder,code\n";
    for (size_t u = 1; u < rows.size(); ++u) {
        for (size_t c = 0; c < rows[u].size(); ++c) {
            if (rows[u][c] == "999") continue;
            csv.append("u").append(std::to_string(u)).append(",").append(rows[0][c]).append(",");
            csv.append(rows[u][c]).append("\n");
        }
    }
    return csv;
}

// A crowd's export as one wide table: a column per annotator, three rows. Its coder names
// are checked for repeats once each, not pair by pair (target: read in 2 s or less).
std::string VeryWideCsv(int32_t columns) {
    std::string csv;
    for (int32_t c = 0; c < columns; ++c) csv.append(c > 0 ? ",annotator_" : "annotator_").append(std::to_string(c));
    csv.push_back('\n');
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t c = 0; c < columns; ++c) {
            if (c > 0) csv.push_back(',');
            csv.push_back(static_cast<char>('1' + (c + row) % 5));
        }
        csv.push_back('\n');
    }
    return csv;
}

void ReadTableBench(benchmark::State& state, const std::string& text, TableLayout layout,
                    ReaderLimits limits = ReaderLimits::Classic()) {
    TableOptions options;
    options.layout = layout;
    options.limits = limits;
    int32_t units = 0;
    for (auto _ : state) {
        const TableReading reading = ReadTable(text, options);
        if (!reading.ok()) {
            state.SkipWithError(reading.error->message.c_str());
            break;
        }
        units = reading.ratings.unitCount;
        benchmark::DoNotOptimize(reading.ratings.codes.data());
    }
    state.SetItemsProcessed(state.iterations() * units);
}

BENCHMARK_CAPTURE(ReadTableBench, wide_csv_largest, WideCsv(kLargest), TableLayout::kWide)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadTableBench, long_csv_largest, LongCsv(kLargest), TableLayout::kLong)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadTableBench, wide_csv_100000_columns, VeryWideCsv(100000), TableLayout::kWide,
                  ReaderLimits::Unlimited())
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ratemark::bench
