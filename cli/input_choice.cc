/*
 * Turns the command line's input options into an InputChoice and decides from it how the input
 * bytes are read. ApplyInputValues checks and stores the option values, ChosenForm settles the
 * form from them or from the file's extension, and ReadTableInput reads the code book, if one is
 * chosen, before it hands the bytes to the delimited or the table file reader. PrepareClassicInput
 * wraps that for the classic report and lets a data text through unread. Nothing is remembered
 * here between calls; the choice carries it all.
 */
#include "input_choice.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "input/delimited_table.h"

namespace ratemark {

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope would not have by itself. The names and endings are written out by hand, so a
// change to kFormNames, AnnotationsNamed or ChosenForm has to be repeated in this text.
const std::string_view kInputOptionsHelp =
    "Input (a data text unless the option or the file's extension says otherwise):\n"
    "  --input FORM            text, csv, tsv, long, sav, por, dta, sas7bdat, xlsx, ods,\n"
    "                          label-studio, doccano, prodigy or jsonl; a FILE ending in .csv,\n"
    "                          .tsv, .sav, .zsav, .por, .dta, .sas7bdat, .xlsx, .ods, .json\n"
    "                          (Label Studio) or .jsonl (doccano, Prodigy) is read as that\n"
    "                          form, standard input as a data text unless --input is given.\n"
    "                          A table is read as a long table when its header has a unit,\n"
    "                          a coder and a code column, or when one of the three column\n"
    "                          options below is given\n"
    "  --sheet NAME            .xlsx, .ods: the sheet to read (default: the first)\n"
    "  --code-book FILE        the categories in order: one label per line (codes 1, 2, ...)\n"
    "                          or code,label lines; every code and word must be in it\n"
    "  --codes FILE            the same as --code-book\n"
    "  --annotations FORMAT    label-studio, doccano or prodigy: the export's format\n"
    "                          (default: .json is Label Studio, .jsonl as the records show)\n"
    "  --id-column NAME|none   CSV/TSV: the column of unit ids (default: the first column\n"
    "                          when its header is empty, unit, id or Einheit)\n"
    "  --unit-column NAME      long table: the unit column (default: unit, unit_id, item,\n"
    "                          item_id, subject, einheit or id)\n"
    "  --coder-column NAME     long table: the coder column (default: coder, coder_id, rater,\n"
    "                          rater_id, annotator, annotator_id, codierer or judge)\n"
    "  --code-column NAME      long table: the code column (default: code, rating, label,\n"
    "                          category, kategorie or value)\n"
    "Tables: comma, semicolon or tab as found in the header line; quotes as in RFC 4180;\n"
    "an empty cell, NA, . and 999 are missing codes. Header names match in any case.\n"
    "Codes may be words (gut, schlecht): numbered 1, 2, ... in sorted order, or in the\n"
    "order of the code book. SPSS, Stata, SAS: a variable named V1, VAR00001 or var1 is\n"
    "called by its label; value labels name the categories; user-missing values are missing.\n";

namespace {

// Two names may lead to one form: sav and zsav both give kSpss.
constexpr std::pair<std::string_view, InputForm> kFormNames[] = {
    {"text", InputForm::kText},        {"csv", InputForm::kCsv},
    {"tsv", InputForm::kTsv},          {"long", InputForm::kLong},
    {"sav", InputForm::kSpss},         {"zsav", InputForm::kSpss},
    {"por", InputForm::kSpssPortable}, {"dta", InputForm::kStata},
    {"sas7bdat", InputForm::kSas},     {"xlsx", InputForm::kXlsx},
    {"ods", InputForm::kOds},          {"label-studio", InputForm::kLabelStudio},
    {"doccano", InputForm::kDoccano},  {"prodigy", InputForm::kProdigy},
    {"jsonl", InputForm::kJsonLines},
};

// Compares exactly, so "CSV" finds nothing here, although ChosenForm recognises a file called
// DATA.CSV.
std::optional<InputForm> FormNamed(std::string_view name) {
    for (const auto& [formName, form] : kFormNames) {
        if (name == formName) return form;
    }
    return std::nullopt;
}

// Takes fewer names than FormNamed: jsonl is refused, so --annotations settles on one export
// format and does not leave it to the records.
std::optional<InputForm> AnnotationsNamed(std::string_view name) {
    if (name == "label-studio") return InputForm::kLabelStudio;
    if (name == "doccano") return InputForm::kDoccano;
    if (name == "prodigy") return InputForm::kProdigy;
    return std::nullopt;
}

TableFormat FormatOf(InputForm form) {
    switch (form) {
        case InputForm::kSpss: return TableFormat::kSpss;
        case InputForm::kSpssPortable: return TableFormat::kSpssPortable;
        case InputForm::kStata: return TableFormat::kStata;
        case InputForm::kSas: return TableFormat::kSas;
        case InputForm::kXlsx: return TableFormat::kXlsx;
        case InputForm::kOds: return TableFormat::kOds;
        case InputForm::kLabelStudio: return TableFormat::kLabelStudio;
        case InputForm::kDoccano: return TableFormat::kDoccano;
        case InputForm::kProdigy: return TableFormat::kProdigy;
        case InputForm::kJsonLines: return TableFormat::kJsonLines;
        // ReadTableInput returns for CSV, TSV and long tables before it asks here, so from there
        // only kText can reach the default. An InputForm added without a case of its own would
        // also become kDelimited, without an error.
        default: return TableFormat::kDelimited;
    }
}

// Lowers only the characters of `text`, and only ASCII letters, so `ending` must be given in lower
// case. For DATA.CSV and .csv the last four characters are compared: 'C' is 67, plus 32 gives 99,
// which is 'c'.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // A shorter text would put the start of the comparison before its first character.
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); });
}

}  // namespace

// Stops at the first faulty value. On false, `choice` may already hold the values handled before
// it, and after an unknown form name its form is unset; on true, `fault` is left as it was.
bool ApplyInputValues(const InputOptionValues& values, InputChoice& choice, std::string& fault) {
    const auto faulty = [&](std::string text) {
        fault = std::move(text);
        return false;
    };
    if (values.form) {
        choice.form = FormNamed(*values.form);
        if (!choice.form) {
            return faulty("--input takes text, csv, tsv, long, sav, por, dta, sas7bdat, xlsx, ods, "
                          "label-studio, doccano, prodigy or jsonl, not '" + *values.form + "'");
        }
    }
    // Handled after --input and writes the same field, so --input csv together with --annotations
    // doccano ends as kDoccano.
    if (values.annotations) {
        choice.form = AnnotationsNamed(*values.annotations);
        if (!choice.form) {
            return faulty("--annotations takes label-studio, doccano or prodigy, not '" + *values.annotations + "'");
        }
    }
    if (values.sheet) {
        // An empty sheet in the choice stands for the first one, so an empty name is refused
        // instead of being taken for that.
        if (values.sheet->empty()) return faulty("--sheet needs a sheet name");
        choice.sheet = *values.sheet;
    }
    if (values.codeBook) {
        if (values.codeBook->empty()) return faulty("--code-book needs a file name");
        // Only the name is kept; the book is read in ReadTableInput.
        choice.codeBookPath = *values.codeBook;
    }
    if (values.idColumn) {
        if (values.idColumn->empty()) return faulty("--id-column needs a column name or none");
        // Only the exact word none means no id column, and it also clears the name; "None" is
        // taken as a column's name.
        choice.table.idColumn = *values.idColumn == "none" ? IdColumn::kNone : IdColumn::kNamed;
        choice.table.idColumnName = *values.idColumn == "none" ? "" : *values.idColumn;
    }
    // Each row pairs an option's value with the field it fills, by pointer, so that one loop
    // checks and stores all three.
    const std::tuple<std::string_view, const std::optional<std::string>*, std::optional<std::string>*> columns[] = {
        {"--unit-column", &values.unitColumn, &choice.table.unitColumn},
        {"--coder-column", &values.coderColumn, &choice.table.coderColumn},
        {"--code-column", &values.codeColumn, &choice.table.codeColumn},
    };
    for (const auto& [name, value, column] : columns) {
        // An option that was not given leaves its field alone.
        if (!*value) continue;
        if ((*value)->empty()) return faulty(std::string(name) + " needs a column name");
        *column = **value;
    }
    return true;
}

// An option beats the extension, and without a path the result is kText. An extension does not
// lead to kLong, kDoccano or kProdigy; those need an option.
InputForm ChosenForm(const InputChoice& choice, const std::optional<std::string>& path) {
    if (choice.form) return *choice.form;
    if (path && EndsWithIgnoringCase(*path, ".csv")) return InputForm::kCsv;
    if (path && EndsWithIgnoringCase(*path, ".tsv")) return InputForm::kTsv;
    if (path && EndsWithIgnoringCase(*path, ".zsav")) return InputForm::kSpss;
    if (path && EndsWithIgnoringCase(*path, ".json")) return InputForm::kLabelStudio;
    // The dot belongs to each ending, so the order of the checks does not matter: study.zsav does
    // not end in .sav, and study.jsonl does not end in .json.
    constexpr std::pair<std::string_view, InputForm> kEndings[] = {
        {".sav", InputForm::kSpss},  {".por", InputForm::kSpssPortable}, {".dta", InputForm::kStata},
        {".sas7bdat", InputForm::kSas}, {".xlsx", InputForm::kXlsx},     {".ods", InputForm::kOds},
        {".jsonl", InputForm::kJsonLines},
    };
    for (const auto& [ending, form] : kEndings) {
        if (path && EndsWithIgnoringCase(*path, ending)) return form;
    }
    return InputForm::kText;
}

TableReading ReadTableInput(std::string_view bytes, InputForm form, const InputChoice& choice,
                            const ReaderLimits& limits) {
    // A copy, because the limits and the code book are added to it while `choice` stays const.
    TableOptions options = choice.table;
    options.limits = limits;
    // The book comes first: if it cannot be read, the table's bytes are not looked at. Bytes
    // already in the choice win over a path.
    if (choice.codeBookBytes || choice.codeBookPath) {
        CodeBookReading book = choice.codeBookBytes ? ReadCodeBook(*choice.codeBookBytes)
                                                    : ReadCodeBookFile(*choice.codeBookPath);
        // Bytes carry no file name, so the message is told where the book came from.
        if (book.error && choice.codeBookBytes) *book.error = "Codebuch (Standardeingabe): " + *book.error;
        if (book.error) return FailedReading(TableFault::kNotInCodeBook, std::move(*book.error));
        options.codeBook = std::move(book.book);
    }
    // The flag tells the reader whether the form was set by an option or follows from the
    // extension.
    if (form == InputForm::kCsv) return ReadDelimitedTable(bytes, DelimitedForm::kCsv, choice.form.has_value(), options);
    if (form == InputForm::kTsv) return ReadDelimitedTable(bytes, DelimitedForm::kTsv, choice.form.has_value(), options);
    // ChosenForm gives kLong only when an option set it, hence the fixed true.
    if (form == InputForm::kLong) return ReadDelimitedTable(bytes, DelimitedForm::kLong, true, options);
    options.wordCodes = true;
    // Needs the finished options, code book included, and must stay ahead of the move into
    // fileOptions below.
    options.layout = ChosenTableLayout(false, false, options);
    TableFileOptions fileOptions;
    fileOptions.table = std::move(options);
    fileOptions.sheet = choice.sheet;
    // The file's size limit comes from the choice, not from `limits`.
    fileOptions.largestFile = choice.largestTable;
    return ReadTableBytes(bytes, FormatOf(form), fileOptions);
}

ClassicInput PrepareClassicInput(std::string bytes, InputForm form, const InputChoice& choice) {
    // Moved on without a look at its content, so a data text cannot fail here.
    if (form == InputForm::kText) return {std::move(bytes), std::nullopt, std::nullopt};
    TableReading reading = ReadTableInput(bytes, form, choice, ReaderLimits::Classic());
    // The data text stays empty for a table, whether it was read or refused, so callers tell the
    // cases apart by `ratings` and `error`.
    if (!reading.ok()) return {"", std::nullopt, std::move(reading.error->message)};
    return {"", std::move(reading.ratings), std::nullopt};
}

}  // namespace ratemark
