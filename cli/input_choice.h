#pragma once
// The form of the command line's input (data text, CSV, TSV, long table, statistics files,
// workbooks, annotation exports), chosen by option or by the file's extension, and how a
// table reaches the run.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/table_file.h"
#include "input/table_reader.h"

namespace ratemark {

enum class InputForm {
    kText,
    kCsv,
    kTsv,
    kLong,
    kSpss,          // .sav, .zsav
    kSpssPortable,  // .por
    kStata,         // .dta
    kSas,           // .sas7bdat
    kXlsx,
    kOds,
    kLabelStudio,   // .json
    kDoccano,
    kProdigy,
    kJsonLines,     // .jsonl: doccano or Prodigy as the records show
};

struct InputChoice {
    std::optional<InputForm> form;  // --input or --annotations; unset: by the file's extension
    TableOptions table;             // --id-column and the long table's column options
    std::string sheet;              // --sheet: a workbook's sheet; empty for the first
    std::optional<std::string> codeBookPath;  // --code-book
    std::optional<std::string> codeBookBytes;  // "--code-book -": the book from standard input
    size_t largestTable = kLargestTableFile;   // statistics files and workbooks: --max-input
};

// The options' lines for --help.
extern const std::string_view kInputOptionsHelp;

// Applies the input options' values (each unset when not given); false with the reason in
// `fault`.
struct InputOptionValues {
    std::optional<std::string> form, annotations, sheet, codeBook, idColumn, unitColumn, coderColumn, codeColumn;
};
bool ApplyInputValues(const InputOptionValues& values, InputChoice& choice, std::string& fault);

// --input if given; otherwise a file's extension names its form (.csv .tsv .sav .zsav .por
// .dta .sas7bdat .xlsx .ods .json .jsonl) and everything else, standard input too, is a data text.
InputForm ChosenForm(const InputChoice& choice, const std::optional<std::string>& path);

// A table's bytes read under `limits`: delimited text (UTF-8, UTF-8 with mark, Windows-1252),
// or a file of any other form. Words are codes; the code book, when chosen, is read here.
TableReading ReadTableInput(std::string_view bytes, InputForm form, const InputChoice& choice,
                            const ReaderLimits& limits);

struct ClassicInput {
    std::string dataText;              // the bytes of a data text, as they came
    std::optional<Ratings> ratings;    // a table's study, within the classic limits
    std::optional<std::string> error;  // German, UTF-8, naming line, column and value
};

// What the classic report is computed from: a data text as it came (the run reads it under
// its own limits and messages), or a table read under the classic limits.
ClassicInput PrepareClassicInput(std::string bytes, InputForm form, const InputChoice& choice);

}  // namespace ratemark
