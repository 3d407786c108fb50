#pragma once
// A study as the packages run it: the input (data frame, matrix or file) read once, the
// engine's one entry point called, the record kept for the tables, the JSON and the report.
// Every fault throws InputError with the engine's message.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agreement/analysis.h"
#include "ratings.h"
#include "run_control.h"

namespace ratemark::bindings {

// What a study is computed from, kept beside its result so that the classic report can be
// made when asked for.
struct StudySource {
    std::optional<Ratings> table;  // a data frame, a matrix or a table file
    std::string dataText;          // otherwise the bytes of a data text
};

// A long table's columns, each unset to be found by its usual names.
struct LongTableColumns {
    std::optional<std::string> unit;
    std::optional<std::string> coder;
    std::optional<std::string> code;

    bool AnyNamed() const { return unit || coder || code; }
};

// What the command line's --sheet and --code-book say of a table file.
struct TableFileChoice {
    std::optional<std::string> sheet;         // a workbook's sheet; unset: the first
    std::optional<std::string> codeBookPath;  // the categories in order (one label per line, or code,label)
};

// A file's bytes as the command line reads them: its extension names a table form (.csv,
// .tsv, .sav, .dta, .xlsx, .ods, .json, .jsonl, ...; long when a column is named or the header
// says so), anything else is a data text. Words in a table are codes, numbered alphabetically
// or as the code book orders them.
StudySource SourceFromFile(std::string bytes, std::string_view path, const LongTableColumns& columns,
                           const TableFileChoice& choice = {});

// The analysis' options from the packages' arguments, checked as the command line checks them.
struct OptionValues {
    std::string metric = "nominal";
    int64_t bootstrap = 10000;
    uint64_t seed = 1;
    double confidence = 0.95;
    std::vector<std::string> weights;          // scheme names: identity, linear, quadratic, ...
    std::optional<std::string> weightMatrix;   // a custom matrix as the command line's file holds it
};
agreement::AnalysisOptions OptionsOf(const OptionValues& values);

struct ComputedStudy {
    agreement::AnalysisRecord record;
    std::optional<std::string> hint;  // the data text ended early: what was left unread
};

// Runs the study (classic figures included); call without the interpreter's lock. A run
// stopped through `control` throws Interrupted (interruptible_run.h).
ComputedStudy ComputeStudy(const StudySource& source, const agreement::AnalysisOptions& options,
                           RunControl* control = nullptr);

// The command line's --format json, byte for byte.
std::string AnalysisJson(const agreement::AnalysisRecord& record);

// The methods paragraph for a paper, as --methods LANGUAGE --methods-format FORMAT writes it:
// language "en" or "de", format "plain", "markdown" or "latex".
std::string MethodsParagraph(const agreement::AnalysisRecord& record, std::string_view language,
                             std::string_view format);

// The classic report, decoded from its Windows-1252 to UTF-8.
std::string ClassicReport(const StudySource& source);

}  // namespace ratemark::bindings
