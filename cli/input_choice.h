#pragma once
// The form of the command line's input (data text, CSV, TSV, long table), chosen by option
// or by the file's extension, and how a table reaches the run.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

enum class InputForm { kText, kCsv, kTsv, kLong };

struct InputChoice {
    std::optional<InputForm> form;  // --input; unset: by the file's extension
    TableOptions table;             // --id-column and the long table's column options
};

// The options' lines for --help.
extern const std::string_view kInputOptionsHelp;

// Applies the input options' values (each unset when not given); false with the reason in
// `fault`.
bool ApplyInputValues(const std::optional<std::string>& form, const std::optional<std::string>& idColumn,
                      const std::optional<std::string>& unitColumn, const std::optional<std::string>& coderColumn,
                      const std::optional<std::string>& codeColumn, InputChoice& choice, std::string& fault);

// --input if given; otherwise a file ending in .csv or .tsv is that table and everything
// else, standard input too, is a data text.
InputForm ChosenForm(const InputChoice& choice, const std::optional<std::string>& path);

// A table's bytes (UTF-8, UTF-8 with mark, Windows-1252) read under `limits`.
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
