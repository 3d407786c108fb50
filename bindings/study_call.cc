/*
 * Carries a packaged study from its source to its results. SourceFromFile turns a file into a
 * StudySource and OptionsOf turns plain arguments into engine options; ComputeStudy runs the two
 * together and hands back the record, from which AnalysisJson and MethodsParagraph write without
 * computing again. ClassicReport is the exception: it needs the source once more and makes a run
 * of its own. Errors that the engine returns as values become exceptions here, so a caller that
 * gets a result has a complete one.
 */
#include "study_call.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "agreement/analysis_limits.h"
#include "agreement/weights.h"
#include "input/table_file.h"
#include "input/table_reader.h"
#include "input/text_encoding.h"
#include "input_error.h"
#include "interruptible_run.h"
#include "output/json_writer.h"
#include "output/messages.h"
#include "output/methods_text.h"
#include "report_sink.h"
#include "study/study.h"
#include "text/windows_1252.h"

namespace ratemark::bindings {
namespace {

// Only the text is folded to lower case, so the ending must be given in lower case. For ".TSV"
// against ".tsv", 'T' (84) plus 32 is 't' (116) and the two match. Bytes outside A to Z are
// compared as they are.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    return std::equal(ending.begin(), ending.end(), tail.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b); });
}

// A table takes precedence: dataText is looked at only when no table is set, which is why
// SourceFromFile fills just one of the two.
StudyInput InputOf(const StudySource& source) {
    return source.table ? StudyInput::Table(*source.table) : StudyInput::DataText(source.dataText);
}

// Words numbered in sorted order have no order that a metric or a weight could use.
bool NeedsCodeOrder(const agreement::AnalysisOptions& options) {
    // Nominal alpha and identity weights ask only whether two codes are equal, so any numbering
    // serves them. A custom matrix counts as needing the order whatever it holds, because its text
    // is not parsed here.
    return options.metric != agreement::AlphaMetric::kNominal || options.customWeights ||
           std::any_of(options.weights.begin(), options.weights.end(),
                       [](agreement::WeightScheme scheme) { return scheme != agreement::WeightScheme::kIdentity; });
}

}  // namespace

StudySource SourceFromFile(std::string bytes, std::string_view path, const LongTableColumns& columns,
                           const TableFileChoice& choice) {
    const std::optional<TableFormat> format = FormatOfPath(path);
    if (!format) {
        // Options that only a table can honour are refused for a data text instead of being
        // silently ignored. The first one that applies is named: with both a sheet and a code book
        // given, the message speaks of the sheet. A null pointer means none was given.
        const char* named = columns.AnyNamed() ? "unit, coder and code name the columns of a table"
                            : choice.sheet         ? "sheet names a workbook's sheet"
                            : choice.codeBookPath  ? "a code book orders the words of a table"
                                                   : nullptr;
        if (named != nullptr) throw InputError(std::string(path) + ": " + named + "; this file is read as a data text");
        return {std::nullopt, std::move(bytes)};
    }
    TableFileOptions options;
    if (choice.sheet) {
        // The format is tested before the name, so an empty sheet name given for a .csv file gets
        // the message about workbooks.
        if (*format != TableFormat::kXlsx && *format != TableFormat::kOds) {
            throw InputError(std::string(path) + ": sheet names a sheet of a workbook (.xlsx, .ods)");
        }
        if (choice.sheet->empty()) throw InputError("sheet needs a sheet name");
        options.sheet = *choice.sheet;
    }
    if (choice.codeBookPath) {
        CodeBookReading book = ReadCodeBookFile(*choice.codeBookPath);
        // The book's error is thrown before its contents are moved into the options, so a table is
        // never read with a book that failed to load.
        if (book.error) throw InputError(*book.error);
        options.table.codeBook = std::move(book.book);
    }
    // The extension sets a preference, not a format: "codes.TSV" prefers the tab, every other path
    // the comma, including those of workbooks.
    options.table.preferredSeparator = EndsWithIgnoringCase(path, ".tsv") ? '\t' : ',';
    options.table.unitColumn = columns.unit;
    options.table.coderColumn = columns.coder;
    options.table.codeColumn = columns.code;
    // As on the command line: a named column makes the table long; otherwise its header decides.
    if (columns.AnyNamed()) options.table.layout = TableLayout::kLong;
    TableReading reading = ReadTableBytes(bytes, *format, options);
    if (!reading.ok()) throw InputError(std::string(path) + ": " + reading.error->message);
    // The text stays empty beside a table; the table alone tells InputOf what kind of source this
    // is.
    return {std::move(reading.ratings), {}};
}

agreement::AnalysisOptions OptionsOf(const OptionValues& values) {
    agreement::AnalysisOptions options;
    const auto metric = agreement::ParseMetric(values.metric);
    if (!metric) throw InputError("metric must be nominal, ordinal, interval or ratio, not '" + values.metric + "'");
    options.metric = *metric;
    // A negative count is caught before the shared check so that it gets this message; 0 passes
    // here as "no bootstrap".
    if (values.bootstrap < 0) throw InputError("bootstrap must be 0 (none) or a number of replicates");
    if (const auto fault = agreement::CheckAnalysisOptions(values.bootstrap, values.confidence)) {
        throw InputError(*fault);
    }
    options.bootstrapReplicates = values.bootstrap;
    options.seed = values.seed;
    options.confidence = values.confidence;
    for (const std::string& name : values.weights) {
        const auto scheme = agreement::ParseWeightScheme(name);
        // ParseWeightScheme can also yield kCustom, but a custom scheme is useless without its
        // matrix. It is therefore refused as a name and accepted only through weightMatrix.
        if (!scheme || *scheme == agreement::WeightScheme::kCustom) {
            throw InputError("weights: '" + name + "' is none of identity, linear, quadratic, ordinal, radical, "
                             "ratio, circular, bipolar (a custom matrix is given as a matrix)");
        }
        // A repeated scheme is dropped and the first mention keeps its place: linear, quadratic,
        // linear becomes linear, quadratic.
        if (std::find(options.weights.begin(), options.weights.end(), *scheme) == options.weights.end()) {
            options.weights.push_back(*scheme);
        }
    }
    // The matrix is passed on unparsed. If the engine rejects it, the reason comes back as
    // weightsRefused and ComputeStudy throws it.
    options.customWeights = values.weightMatrix;
    return options;
}

ComputedStudy ComputeStudy(const StudySource& source, const agreement::AnalysisOptions& options,
                           RunControl* control) {
    // Tested before the run, so that a request bound to be refused does not first cost a whole
    // bootstrap.
    if (source.table && source.table->CodeOrderArbitrary() && NeedsCodeOrder(options)) {
        throw InputError("the codes are words, numbered alphabetically; an ordinal, interval or ratio metric "
                         "and weights need their order");
    }
    StudyOptions study;
    study.figures = options;
    // No report and no message sink: what went wrong is read from the returned Study instead, and
    // only the control is handed through.
    Study result = RunStudy(InputOf(source), study, StudySinks{nullptr, nullptr, control});
    // The order of these tests matters. Cancellation comes first so that a stopped run is reported
    // as interrupted and not as a failed one; a read failure has its own message and goes before
    // the general one; weightsRefused lies inside the analysis and can be read only once that is
    // known to exist.
    if (result.cancelled) throw Interrupted();
    if (result.readFailure) throw InputError(MessageText(*result.readFailure));
    if (!result.analysis) throw InputError("the study could not be computed");
    if (result.analysis->weightsRefused) throw InputError("weights: " + *result.analysis->weightsRefused);
    ComputedStudy computed{std::move(*result.analysis), std::nullopt};
    if (result.readHint) computed.hint = MessageText(*result.readHint);
    return computed;
}

std::string AnalysisJson(const agreement::AnalysisRecord& record) {
    std::ostringstream out;
    WriteAnalysisJson(record, out);
    return std::move(out).str();
}

std::string MethodsParagraph(const agreement::AnalysisRecord& record, std::string_view language,
                             std::string_view format) {
    MethodsOptions options;
    const auto parsedLanguage = ParseMethodsLanguage(language);
    if (!parsedLanguage) throw InputError("the methods' language is de or en, not '" + std::string(language) + "'");
    const auto parsedFormat = ParseMethodsFormat(format);
    if (!parsedFormat) {
        throw InputError("the methods' format is plain, markdown or latex, not '" + std::string(format) + "'");
    }
    options.language = *parsedLanguage;
    options.format = *parsedFormat;
    return MethodsText(record, options);
}

std::string ClassicReport(const StudySource& source) {
    StudyOptions options;
    // Only the report is wanted, so the analysis with its bootstrap is switched off.
    options.analysis = false;
    MemoryReport report;
    RecordingMessages messages;
    const Study study = RunStudy(InputOf(source), options, StudySinks{&report, &messages, nullptr});
    if (study.classicSkipped) throw InputError("no classic report: " + study.classicSkipped->english);
    // An empty report counts as failure even when nothing was skipped. The messages shown during
    // the run then give the reason: "a" and "b" yield "no classic report: a; b", and with none the
    // text ends after "report".
    if (report.Text().empty()) {
        std::string why;
        for (const std::string& message : messages.shown) why += (why.empty() ? ": " : "; ") + message;
        throw InputError("no classic report" + why);
    }
    return Windows1252ToUtf8(report.Text());
}

}  // namespace ratemark::bindings
