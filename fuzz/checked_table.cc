/*
 * Takes one input through decoding, table reading, the study and both writers, once for each of
 * three layouts, and stops at the first fault. A layout that does not fit the bytes is no fault as
 * long as the error says something. The CSV is split back into cells here so that its number
 * columns can be searched without touching names; the JSON is judged by whether nlohmann-json
 * accepts it.
 */
#include "checked_table.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "input/table_reader.h"
#include "input/text_encoding.h"
#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "study/study.h"

namespace ratemark::fuzzing {
namespace {

// A fuzz input stays small; so do the studies it makes.
constexpr int64_t kMaxCells = 20000;

// The CSV's records, each a list of its cells: commas and line ends inside quotes belong to
// the cell, and "" within quotes is one quote.
std::vector<std::vector<std::string>> CsvRecords(std::string_view text) {
    // Starting with one record of one empty cell means back().back() exists from the first
    // character on.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Fetched anew for each character, since adding a cell or a record can move the strings.
        std::string& cell = records.back().back();
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                // Skips the second quote of the pair, which would otherwise end the quoted part on
                // the next turn.
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\n') {
            records.emplace_back(1);
        } else {
            cell += c;
        }
    }
    // A final line end opens a record that never gets content. Without this removal "a,b\n" would
    // yield a second record of one cell and fail the width check; an empty text yields no records
    // at all.
    if (records.back().size() == 1 && records.back().front().empty()) records.pop_back();
    return records;
}

// A number column holding "nan" or "inf": a figure that should have been empty with its reason.
// (A coder may well be called "nan": names are not looked at.)
std::string CheckCsvNumbers(std::string_view text) {
    const std::vector<std::vector<std::string>> records = CsvRecords(text);
    if (records.empty()) return "CSV without a header";
    const std::vector<std::string>& header = records.front();
    std::vector<size_t> numbers;
    for (size_t column = 0; column < header.size(); ++column) {
        // A column is checked only if its header matches one of these names exactly, so a renamed
        // number column needs its new name here.
        for (const char* name : {"estimate", "se", "se0", "z", "p", "ci_low", "ci_high", "n"}) {
            if (header[column] == name) numbers.push_back(column);
        }
    }
    for (const std::vector<std::string>& record : records) {
        // This also keeps record[column] in range below. The header goes through the loop as well,
        // which does no harm: none of the eight names contains "nan" or "inf".
        if (record.size() != header.size()) return "a CSV record with another number of cells than the header";
        for (const size_t column : numbers) {
            const std::string& cell = record[column];
            if (cell.find("nan") != std::string::npos || cell.find("inf") != std::string::npos) {
                return "CSV holds a NaN or an infinity";
            }
        }
    }
    return {};
}

std::string CheckWritten(const agreement::AnalysisRecord& record) {
    std::ostringstream json;
    WriteAnalysisJson(record, json);
    // JSON has no literal for NaN or infinity, so a bare one makes the parse fail.
    if (!nlohmann::json::accept(json.str())) return "JSON does not parse";
    std::ostringstream csv;
    WriteAnalysisCsv(record, csv);
    return CheckCsvNumbers(csv.str());
}

}  // namespace

std::string CheckedTable(std::string_view bytes) {
    const std::string utf8 = DecodeText(bytes).utf8;
    for (const TableLayout layout : {TableLayout::kAuto, TableLayout::kWide, TableLayout::kLong}) {
        TableOptions options;
        options.layout = layout;
        const TableReading reading = ReadTable(utf8, options);
        if (!reading.ok()) {
            if (reading.error->message.empty()) return "a table error without a message";
            continue;
        }
        const Ratings& ratings = reading.ratings;
        // Widened before multiplying, so the product is formed in 64 bits. A table of 5000 units
        // and 5 coders has 25000 cells and is skipped, not reported.
        if (static_cast<int64_t>(ratings.unitCount) * ratings.CoderCount() > kMaxCells) continue;
        StudyOptions study;
        // Few replicates on one thread keep the cost low, as one input may run three studies.
        study.figures.bootstrapReplicates = 20;
        study.figures.threads = 1;
        study.figures.weights = {agreement::WeightScheme::kQuadratic};
        const Study result = RunStudy(StudyInput::Table(ratings), study);
        if (!result.analysis) return "a table that was read gave no analysis";
        if (std::string fault = CheckWritten(*result.analysis); !fault.empty()) return fault;
    }
    return {};
}

}  // namespace ratemark::fuzzing
