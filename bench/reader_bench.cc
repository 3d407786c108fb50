// The table readers on a million codes: a long SPSS file and a Prodigy JSONL export, each of
// 100000 units coded by 10 coders, read from memory. peak_rss_mb is the process's peak so far
// (run one benchmark per process for its own figure).
#include <benchmark/benchmark.h>
#include <readstat.h>
#include <sys/resource.h>

#include <string>

#include "input/table_file.h"

namespace {

constexpr int kCoders = 10;

// The string whose address goes to readstat_begin_writing_sav comes back here as context, so each
// chunk lands at its end and the file never touches the disk. Returning the full length tells
// readstat that the whole chunk was taken.
ssize_t Append(const void* data, size_t length, void* context) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), length);
    return static_cast<ssize_t>(length);
}

// unit (number), coder (text), code (number with value labels): one row per code.
std::string LongSav(int rows) {
    std::string bytes;
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, Append);
    readstat_label_set_t* labels = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "codes");
    // The labels cover 1 to 5, exactly the codes the row loop below can produce.
    for (int code = 1; code <= 5; ++code) readstat_label_double_value(labels, code, ("Kategorie " + std::to_string(code)).c_str());
    readstat_variable_t* unit = readstat_add_variable(writer, "unit", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* coder = readstat_add_variable(writer, "coder", READSTAT_TYPE_STRING, 8);
    readstat_variable_t* code = readstat_add_variable(writer, "code", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label_set(code, labels);
    // The variables and their label set must be complete by now, since the header describing them
    // comes before the rows. The row count is announced here too, so the loop has to write exactly
    // that many.
    readstat_begin_writing_sav(writer, &bytes, rows);
    for (int row = 0; row < rows; ++row) {
        readstat_begin_row(writer);
        // Integer division gives ten rows in a run the same unit, and the remainder below gives
        // each of them another coder. Row 12 is unit 1, coder2; no unit and coder pair occurs
        // twice.
        readstat_insert_double_value(writer, unit, row / kCoders);
        readstat_insert_string_value(writer, coder, ("coder" + std::to_string(row % kCoders)).c_str());
        // Adding the unit number shifts the pattern from unit to unit, and the leading 1 keeps the
        // code within the labels. Row 12 gives 1 + (84 + 1) % 5 = 1, row 3 gives 1 + 21 % 5 = 2.
        readstat_insert_double_value(writer, code, 1 + (row * 7 + row / kCoders) % 5);
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    readstat_writer_free(writer);
    return bytes;
}

std::string ProdigyJsonl(int rows) {
    static const char* const kLabels[] = {"POSITIV", "NEGATIV", "NEUTRAL"};
    std::string text;
    for (int row = 0; row < rows; ++row) {
        // The hash stays the same for the ten rows of a unit, while session and annotator change
        // with each row. Row 12 has hash 1000001, label (84 + 1) % 3 = 1, so NEGATIV, and session
        // studie-c2.
        text += "{\"text\":\"Ein kurzer Satz.\",\"_input_hash\":" + std::to_string(1000000 + row / kCoders) +
                ",\"_task_hash\":-4711,\"options\":[{\"id\":\"POSITIV\"},{\"id\":\"NEGATIV\"},{\"id\":\"NEUTRAL\"}],"
                "\"accept\":[\"" + kLabels[(row * 7 + row / kCoders) % 3] +
                "\"],\"answer\":\"accept\",\"_session_id\":\"studie-c" + std::to_string(row % kCoders) +
                "\",\"_annotator_id\":\"studie-c" + std::to_string(row % kCoders) + "\"}\n";
    }
    return text;
}

// The input is finished before the loop starts, so only the reading is timed.
void Read(benchmark::State& state, const std::string& bytes, ratemark::TableFormat format) {
    for (auto _ : state) {
        const ratemark::TableReading reading = ratemark::ReadTableBytes(bytes, format, {});
        if (!reading.ok()) state.SkipWithError(reading.error->message.c_str());
        benchmark::DoNotOptimize(reading.ratings.codes.data());
    }
    // Linux gives ru_maxrss in units of 1024 bytes, hence the division to megabytes. The peak also
    // covers building the input, which happens earlier in the same process.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_mb"] = static_cast<double>(bytes.size()) / (1 << 20);
}

void BM_ReadLongSav(benchmark::State& state) {
    const std::string bytes = LongSav(static_cast<int>(state.range(0)));
    Read(state, bytes, ratemark::TableFormat::kSpss);
}
BENCHMARK(BM_ReadLongSav)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadProdigyJsonl(benchmark::State& state) {
    const std::string bytes = ProdigyJsonl(static_cast<int>(state.range(0)));
    Read(state, bytes, ratemark::TableFormat::kJsonLines);
}
BENCHMARK(BM_ReadProdigyJsonl)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
