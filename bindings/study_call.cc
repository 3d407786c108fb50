#include "study_call.h"

#include <sstream>
#include <utility>

#include "agreement/analysis_limits.h"
#include "input/table_reader.h"
#include "input/text_encoding.h"
#include "input_error.h"
#include "output/json_writer.h"
#include "output/messages.h"
#include "report_sink.h"
#include "study/study.h"

namespace ratemark::bindings {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] + 32) : tail[i];
        if (c != ending[i]) return false;
    }
    return true;
}

StudyInput InputOf(const StudySource& source) {
    return source.table ? StudyInput::Table(*source.table) : StudyInput::DataText(source.dataText);
}

}  // namespace

StudySource SourceFromFile(std::string bytes, std::string_view path, const LongTableColumns& columns) {
    const bool tsv = EndsWithIgnoringCase(path, ".tsv");
    if (!tsv && !EndsWithIgnoringCase(path, ".csv")) {
        if (columns.AnyNamed()) {
            throw InputError(std::string(path) + ": unit, coder and code columns name the columns of a .csv or "
                                                 ".tsv table; this file is read as a data text");
        }
        return {std::nullopt, std::move(bytes)};
    }
    TableOptions options;
    options.preferredSeparator = tsv ? '\t' : ',';
    options.unitColumn = columns.unit;
    options.coderColumn = columns.coder;
    options.codeColumn = columns.code;
    // As on the command line: a named column makes the table long; otherwise its header decides.
    if (columns.AnyNamed()) options.layout = TableLayout::kLong;
    TableReading reading = ReadTable(DecodeText(bytes).utf8, options);
    if (!reading.ok()) throw InputError(std::string(path) + ": " + reading.error->message);
    return {std::move(reading.ratings), {}};
}

void CheckOptions(const agreement::AnalysisOptions& options) {
    if (const auto fault = agreement::CheckAnalysisOptions(options.bootstrapReplicates, options.confidence)) {
        throw InputError(*fault);
    }
}

ComputedStudy ComputeStudy(const StudySource& source, const agreement::AnalysisOptions& options) {
    CheckOptions(options);
    StudyOptions study;
    study.figures = options;
    Study result = RunStudy(InputOf(source), study);
    if (result.readFailure) throw InputError(MessageText(*result.readFailure));
    if (!result.analysis) throw InputError("the study could not be computed");
    ComputedStudy computed{std::move(*result.analysis), std::nullopt};
    if (result.readHint) computed.hint = MessageText(*result.readHint);
    return computed;
}

std::string AnalysisJson(const agreement::AnalysisRecord& record) {
    std::ostringstream out;
    WriteAnalysisJson(record, out);
    return std::move(out).str();
}

std::string ClassicReport(const StudySource& source) {
    StudyOptions options;
    options.analysis = false;
    MemoryReport report;
    RecordingMessages messages;
    const Study study = RunStudy(InputOf(source), options, StudySinks{&report, &messages, nullptr});
    if (study.classicSkipped) throw InputError("no classic report: " + study.classicSkipped->english);
    if (report.Text().empty()) {
        std::string why;
        for (const std::string& message : messages.shown) why += (why.empty() ? ": " : "; ") + message;
        throw InputError("no classic report" + why);
    }
    return Windows1252ToUtf8(report.Text());
}

}  // namespace ratemark::bindings
