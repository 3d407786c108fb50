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

void ReadTableBench(benchmark::State& state, const std::string& text, TableLayout layout) {
    TableOptions options;
    options.layout = layout;
    options.limits = ReaderLimits::Classic();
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

}  // namespace
}  // namespace ratemark::bench
