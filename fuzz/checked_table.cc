#include "checked_table.h"

#include <sstream>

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

std::string CheckWritten(const agreement::AnalysisRecord& record) {
    std::ostringstream json;
    WriteAnalysisJson(record, json);
    if (!nlohmann::json::accept(json.str())) return "JSON does not parse";
    std::ostringstream csv;
    WriteAnalysisCsv(record, csv);
    const std::string text = csv.str();
    if (text.find(",nan") != std::string::npos || text.find(",-nan") != std::string::npos) {
        return "CSV holds a NaN";
    }
    return {};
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
        if (static_cast<int64_t>(ratings.unitCount) * ratings.CoderCount() > kMaxCells) continue;
        StudyOptions study;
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
