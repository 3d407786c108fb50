#include "input_choice.h"

#include <algorithm>
#include <utility>

#include "input/text_encoding.h"

namespace ratemark {

const std::string_view kInputOptionsHelp =
    "Input (a data text unless the option or the file's extension says otherwise):\n"
    "  --input FORM            text, csv, tsv or long; a FILE ending in .csv or .tsv is read\n"
    "                          as that table, standard input as a data text unless --input\n"
    "                          is given. A .csv or .tsv file is read as a long table when its\n"
    "                          header has a unit, a coder and a code column, or when one of\n"
    "                          the three column options below is given\n"
    "  --id-column NAME|none   CSV/TSV: the column of unit ids (default: the first column\n"
    "                          when its header is empty, unit, id or Einheit)\n"
    "  --unit-column NAME      long table: the unit column (default: unit, unit_id, item,\n"
    "                          item_id, subject, einheit or id)\n"
    "  --coder-column NAME     long table: the coder column (default: coder, coder_id, rater,\n"
    "                          rater_id, annotator, annotator_id, codierer or judge)\n"
    "  --code-column NAME      long table: the code column (default: code, rating, label,\n"
    "                          category, kategorie or value)\n"
    "Tables: comma, semicolon or tab as found in the header line; quotes as in RFC 4180;\n"
    "an empty cell, NA, . and 999 are missing codes. Header names match in any case.\n";

namespace {

std::optional<InputForm> FormNamed(std::string_view name) {
    if (name == "text") return InputForm::kText;
    if (name == "csv") return InputForm::kCsv;
    if (name == "tsv") return InputForm::kTsv;
    if (name == "long") return InputForm::kLong;
    return std::nullopt;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); });
}

}  // namespace

bool ApplyInputValues(const std::optional<std::string>& form, const std::optional<std::string>& idColumn,
                      const std::optional<std::string>& unitColumn, const std::optional<std::string>& coderColumn,
                      const std::optional<std::string>& codeColumn, InputChoice& choice, std::string& fault) {
    if (form) {
        choice.form = FormNamed(*form);
        if (!choice.form) {
            fault = "--input takes text, csv, tsv or long, not '" + *form + "'";
            return false;
        }
    }
    if (idColumn) {
        if (idColumn->empty()) {
            fault = "--id-column needs a column name or none";
            return false;
        }
        choice.table.idColumn = *idColumn == "none" ? IdColumn::kNone : IdColumn::kNamed;
        choice.table.idColumnName = *idColumn == "none" ? "" : *idColumn;
    }
    const std::pair<std::string_view, const std::optional<std::string>*> columns[] = {
        {"--unit-column", &unitColumn},
        {"--coder-column", &coderColumn},
        {"--code-column", &codeColumn},
    };
    std::optional<std::string>* targets[] = {&choice.table.unitColumn, &choice.table.coderColumn,
                                             &choice.table.codeColumn};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [name, value] = columns[i];
        if (!*value) continue;
        if ((*value)->empty()) {
            fault = std::string(name) + " needs a column name";
            return false;
        }
        *targets[i] = **value;
    }
    return true;
}

InputForm ChosenForm(const InputChoice& choice, const std::optional<std::string>& path) {
    if (choice.form) return *choice.form;
    if (path && EndsWithIgnoringCase(*path, ".csv")) return InputForm::kCsv;
    if (path && EndsWithIgnoringCase(*path, ".tsv")) return InputForm::kTsv;
    return InputForm::kText;
}

TableReading ReadTableInput(std::string_view bytes, InputForm form, const InputChoice& choice,
                            const ReaderLimits& limits) {
    TableOptions options = choice.table;
    options.limits = limits;
    options.preferredSeparator = form == InputForm::kTsv ? '\t' : ',';
    // A form named by the user is taken as named; one seen from the extension lets the
    // header, or a long table's column option, tell a long table from a wide one.
    const bool longColumnChosen = options.unitColumn || options.coderColumn || options.codeColumn;
    if (form == InputForm::kLong || (!choice.form && longColumnChosen)) {
        options.layout = TableLayout::kLong;
    } else if (choice.form) {
        options.layout = TableLayout::kWide;
    }
    return ReadTable(DecodeText(bytes).utf8, options);
}

ClassicInput PrepareClassicInput(std::string bytes, InputForm form, const InputChoice& choice) {
    if (form == InputForm::kText) return {std::move(bytes), std::nullopt, std::nullopt};
    TableReading reading = ReadTableInput(bytes, form, choice, ReaderLimits::Classic());
    if (!reading.ok()) return {"", std::nullopt, std::move(reading.error->message)};
    return {"", std::move(reading.ratings), std::nullopt};
}

}  // namespace ratemark
