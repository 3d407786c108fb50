/*
 * Parses SPSS, Stata and SAS files with ReadStat and feeds their cases to the shared table reader.
 * While Parse runs, ReadStat pulls bytes from a MemoryFile and calls the handlers, which fill one
 * Collected with variables, label sets and a grid of cases. ReadStatFile then builds a header,
 * swaps labelled numbers in unit and coder columns for their labels, and lets StatRows deliver
 * header and cases to ReadTableRows. Category labels come last, because they need the code columns
 * that the finished reading reports. A variable has to be announced before its values, or OnValue
 * aborts the parse.
 */
#include "input/stat_file_reader.h"

#include <readstat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/cell_grid.h"
#include "input/code_cell.h"
#include "input/text_encoding.h"
#include "output/shown_text.h"
#include "text/windows_1252.h"

namespace ratemark {
namespace {

// The names are feminine nouns so that they fit messages such as "keine lesbare ..." and "Die ...
// hat keine Variablen".
std::string_view KindOf(StatFormat format) {
    switch (format) {
        case StatFormat::kSpss: return "SPSS-Datei (.sav/.zsav)";
        case StatFormat::kSpssPortable: return "SPSS-Portable-Datei (.por)";
        case StatFormat::kStata: return "Stata-Datei (.dta)";
        case StatFormat::kSas: return "SAS-Datei (.sas7bdat)";
    }
    return "Statistikdatei";
}

// ReadStat reads through these from the bytes in memory, so every face can hand it bytes.
struct MemoryFile {
    // A view, so the caller's bytes must outlive the parse.
    std::string_view bytes;
    // Stays between 0 and bytes.size(); the subtraction in ReadMemory would wrap around otherwise.
    size_t position = 0;
};

// The path is ignored, which is why Parse can pass an empty one.
int OpenMemory(const char*, void* context) {
    static_cast<MemoryFile*>(context)->position = 0;
    return 0;
}

int CloseMemory(void*) { return 0; }

// Gives the new position counted from the start, or -1 with the position unchanged. In a file of
// 100 bytes, -10 from the end gives 90, while 1 from the end gives 101 and is refused. Position
// 100 itself is valid: the next read returns 0 bytes.
readstat_off_t SeekMemory(readstat_off_t offset, readstat_io_flags_t whence, void* context) {
    auto& file = *static_cast<MemoryFile*>(context);
    int64_t base = 0;
    if (whence == READSTAT_SEEK_CUR) base = static_cast<int64_t>(file.position);
    if (whence == READSTAT_SEEK_END) base = static_cast<int64_t>(file.bytes.size());
    const int64_t target = base + static_cast<int64_t>(offset);
    if (target < 0 || target > static_cast<int64_t>(file.bytes.size())) return -1;
    file.position = static_cast<size_t>(target);
    return static_cast<readstat_off_t>(target);
}

// Reads short near the end instead of failing: at position 96 of 100, a request for 10 bytes
// copies 4, and the next one returns 0.
ssize_t ReadMemory(void* buffer, size_t count, void* context) {
    auto& file = *static_cast<MemoryFile*>(context);
    const size_t available = std::min(count, file.bytes.size() - file.position);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (available > 0) std::memcpy(buffer, file.bytes.data() + file.position, available);
    file.position += available;
    return static_cast<ssize_t>(available);
}

readstat_error_t UpdateMemory(long, readstat_progress_handler, void*, void*) { return READSTAT_OK; }

struct Variable {
    std::string name;
    std::string label;
    // Key into Collected::labelSets; empty when the variable has no label set.
    std::string labelSet;
    std::vector<std::pair<double, double>> missingRanges;  // SPSS user-missing: values and ranges
};

// What one parse gathers. Parse hands it to ReadStat as the context of the On... handlers, whereas
// the open, seek and read handlers get the MemoryFile.
struct Collected {
    // Stata files keep the names of value label sets in fields of a fixed width, which the
    // library hands on as they stand: a damaged file may leave out the terminating zero. A name
    // is read no further than its field (9, 33 or 129 bytes by the file's version; the
    // narrowest until the version is known). Other formats' names come terminated.
    std::optional<size_t> labelSetField;
    // A variable's place here is also its ReadStat index and its column in the grid; OnVariable
    // enforces this.
    std::vector<Variable> variables;
    std::map<std::string, std::vector<std::pair<double, std::string>>> labelSets;
    CellGrid grid;
    // Case index from 0 of the row last started, -1 before the first.
    int64_t lastCase = -1;
    std::string libraryMessage;
};

// The library hands on what the file says: a damaged file may leave a text out or give bytes
// that are no UTF-8, read then as Windows-1252 as old files of these programs are.
std::string TextOf(const char* text) {
    if (text == nullptr) return "";
    const std::string_view bytes(text);
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

constexpr size_t kNarrowestStataNameField = 9;

// A variable's name in a message: as far as a message line has room for it.
constexpr size_t kShownNameLength = 40;

// Version 108 gives 9, 114 gives 33 and 118 gives 129.
size_t StataNameField(int version) { return version < 110 ? kNarrowestStataNameField : version < 118 ? 33 : 129; }

// OnVariable and OnValueLabel both take set names through here, so a variable's reference and the
// set itself are cut alike and meet under one key. The bytes stay unconverted, as the name serves
// for lookup and is not shown.
std::string LabelSetName(const Collected& collected, const char* labelSet) {
    if (labelSet == nullptr) return "";
    if (!collected.labelSetField) return labelSet;
    return std::string(labelSet, strnlen(labelSet, *collected.labelSetField));
}

int OnMetadata(readstat_metadata_t* metadata, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    // The field is set before the parse for Stata alone, so a value here also marks the format.
    if (collected.labelSetField) collected.labelSetField = StataNameField(readstat_get_file_format_version(metadata));
    return READSTAT_HANDLER_OK;
}

int OnVariable(int index, readstat_variable_t* variable, const char* labelSet, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    // Indexes must run 0, 1, 2 without a gap. A skipped one would shift later variables against
    // their grid columns, so the parse is aborted.
    if (index != static_cast<int>(collected.variables.size())) return READSTAT_HANDLER_ABORT;
    Variable entry{TextOf(readstat_variable_get_name(variable)), TextOf(readstat_variable_get_label(variable)),
                   LabelSetName(collected, labelSet), {}};
    const int ranges = readstat_variable_get_missing_ranges_count(variable);
    for (int i = 0; i < ranges; ++i) {
        const readstat_value_t low = readstat_variable_get_missing_range_lo(variable, i);
        const readstat_value_t high = readstat_variable_get_missing_range_hi(variable, i);
        // Ranges are kept as doubles, so a range of text values is left out.
        if (readstat_value_type_class(low) == READSTAT_TYPE_CLASS_NUMERIC) {
            entry.missingRanges.emplace_back(readstat_double_value(low), readstat_double_value(high));
        }
    }
    collected.variables.push_back(std::move(entry));
    return READSTAT_HANDLER_OK;
}

int OnValueLabel(const char* labelSet, readstat_value_t value, const char* label, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    // Labels of text values and of tagged missing values name no numeric code.
    if (readstat_value_type_class(value) != READSTAT_TYPE_CLASS_NUMERIC || readstat_value_is_tagged_missing(value) ||
        readstat_value_is_system_missing(value)) {
        return READSTAT_HANDLER_OK;
    }
    // Entries are appended in the order they arrive, repeated values included; the later
    // try_emplace calls rely on that to keep the first.
    collected.labelSets[LabelSetName(collected, labelSet)].emplace_back(readstat_double_value(value), TextOf(label));
    return READSTAT_HANDLER_OK;
}

int OnValue(int caseIndex, readstat_variable_t* variable, readstat_value_t value, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    const int index = readstat_variable_get_index(variable);
    if (index < 0 || static_cast<size_t>(index) >= collected.variables.size()) return READSTAT_HANDLER_ABORT;
    if (caseIndex != collected.lastCase) {
        // Case indexes may repeat, one call per value, or rise, but not fall: the grid's rows are
        // started in file order.
        if (caseIndex < collected.lastCase) return READSTAT_HANDLER_ABORT;
        // A case the library skips entirely still counts: cases are numbered as the file does.
        collected.lastCase = caseIndex;
        collected.grid.StartRow(static_cast<int64_t>(caseIndex) + 1);
    }
    // The row has already been started, so a case with nothing but missing values still has one;
    // the value itself adds no cell.
    if (readstat_value_is_missing(value, variable)) return READSTAT_HANDLER_OK;
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const std::string text = TextOf(readstat_string_value(value));
        // A view into text, which must live until Add has been called.
        std::string_view trimmed = text;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);  // SPSS pads
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
        if (!trimmed.empty()) collected.grid.Add(index, trimmed);
        return READSTAT_HANDLER_OK;
    }
    // Label keys are made with CodeTextOf too, so a labelled number in a cell matches its key
    // exactly.
    collected.grid.Add(index, CodeTextOf(readstat_double_value(value)));
    return READSTAT_HANDLER_OK;
}

// The library's own words, in English, may quote the file's damaged bytes: those become "?",
// and a long quote is cut, so that the message stays one readable line.
void OnError(const char* message, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    // The first message is kept and later ones are dropped, unless the first was cut down to
    // nothing.
    if (message == nullptr || !collected.libraryMessage.empty()) return;
    constexpr size_t kLongest = 160;
    for (const char* at = message; *at != '\0' && collected.libraryMessage.size() < kLongest; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        collected.libraryMessage.push_back(byte >= 0x20 && byte < 0x7F ? *at : '?');
    }
    // A final line break has become "?" by now: "Bad header\n" was turned into "Bad header?" and
    // ends as "Bad header".
    while (!collected.libraryMessage.empty() &&
           (collected.libraryMessage.back() == '?' || collected.libraryMessage.back() == ' ')) {
        collected.libraryMessage.pop_back();
    }
}

std::string Explained(readstat_error_t error) {
    switch (error) {
        case READSTAT_ERROR_READ:
        case READSTAT_ERROR_SEEK: return "die Datei endet zu fr\u00FCh (abgeschnitten?)";
        case READSTAT_ERROR_PARSE: return "die Datei ist besch\u00E4digt oder hat einen unbekannten Aufbau";
        case READSTAT_ERROR_MALLOC: return "die Datei verlangt mehr Speicher als da ist (besch\u00E4digt?)";
        case READSTAT_ERROR_UNSUPPORTED_COMPRESSION: return "ihre Kompression wird nicht unterst\u00FCtzt";
        case READSTAT_ERROR_UNSUPPORTED_CHARSET: return "ihr Zeichensatz wird nicht unterst\u00FCtzt";
        case READSTAT_ERROR_UNSUPPORTED_FILE_FORMAT_VERSION: return "ihre Version wird nicht unterst\u00FCtzt";
        case READSTAT_ERROR_ROW_COUNT_MISMATCH: return "die Zahl der F\u00E4lle stimmt nicht mit dem Kopf \u00FCberein";
        case READSTAT_ERROR_COLUMN_COUNT_MISMATCH:
        case READSTAT_ERROR_ROW_WIDTH_MISMATCH: return "Variablen und Daten passen nicht zusammen";
        case READSTAT_ERROR_CONVERT:
        case READSTAT_ERROR_CONVERT_BAD_STRING:
        case READSTAT_ERROR_CONVERT_SHORT_STRING:
        case READSTAT_ERROR_CONVERT_LONG_STRING: return "ein Text l\u00E4sst sich nicht in UTF-8 umwandeln";
        // Arises when OnVariable or OnValue returns READSTAT_HANDLER_ABORT.
        case READSTAT_ERROR_USER_ABORT: return "Variablen und F\u00E4lle stehen nicht in der erwarteten Ordnung";
        default: return "die Datei ist besch\u00E4digt";
    }
}

readstat_error_t Parse(StatFormat format, readstat_parser_t* parser, Collected& collected) {
    switch (format) {
        case StatFormat::kSpss: return readstat_parse_sav(parser, "", &collected);
        case StatFormat::kSpssPortable: return readstat_parse_por(parser, "", &collected);
        case StatFormat::kStata: return readstat_parse_dta(parser, "", &collected);
        case StatFormat::kSas: return readstat_parse_sas7bdat(parser, "", &collected);
    }
    return READSTAT_ERROR_PARSE;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// The header: each variable's name, or its label where the name says nothing.
std::vector<std::string> ColumnNames(const std::vector<Variable>& variables) {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> uses;
    for (const Variable& variable : variables) {
        const bool fromLabel = IsGenericVariableName(variable.name) && !variable.label.empty();
        names.push_back(fromLabel ? variable.label : variable.name);
        ++uses[names.back()];
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // The counts come from the finished first pass, so all sharers fall back, not just the
        // later ones: V1 and V2 both labelled Anna become V1 and V2 again. A label equal to
        // another variable's name falls back too.
        if (uses[names[i]] > 1) names[i] = variables[i].name;  // two coders may not share a label
    }
    return names;
}

bool IsMissingFor(const Variable& variable, double value) {
    for (const auto& [low, high] : variable.missingRanges) {
        // Both ends belong to the range, so a single value can stand as a range from itself to
        // itself.
        if (value >= low && value <= high) return true;
    }
    return false;
}

// The value labels of the variables that held codes, the first label of a code winning. A
// value that any of them counts as missing is no category, even where a label names it.
std::vector<std::pair<int32_t, std::string>> CategoryLabels(const Collected& collected,
                                                             const std::vector<int32_t>& codeColumns) {
    const auto missingAnywhere = [&](double value) {
        return std::any_of(codeColumns.begin(), codeColumns.end(), [&](int32_t column) {
            // The reading's code columns count from 1, hence the - 1; those from CodeColumnsOf in
            // ReadStatFile count from 0.
            return IsMissingFor(collected.variables[static_cast<size_t>(column) - 1], value);
        });
    };
    // Ordered by code, so the result is sorted whatever the order of the columns.
    std::map<int32_t, std::string> labels;
    for (const int32_t column : codeColumns) {
        const Variable& variable = collected.variables[static_cast<size_t>(column) - 1];
        const auto set = collected.labelSets.find(variable.labelSet);
        if (variable.labelSet.empty() || set == collected.labelSets.end()) continue;
        for (const auto& [value, label] : set->second) {
            // The value goes through text and back as a cell would, so a label counts only where
            // its value reads as a code.
            const CodeCell cell = ReadCodeCell(CodeTextOf(value));
            if (cell.kind != CodeCellKind::kCode || missingAnywhere(value)) continue;
            labels.try_emplace(cell.code, label);
        }
    }
    return {labels.begin(), labels.end()};
}

}  // namespace

// True for a stem, at most one underscore and then digits to the end, in either case: "VAR00001"
// and "v_12" pass, "v_" and "Value1" do not. ColumnNames prefers the label for such names.
bool IsGenericVariableName(std::string_view name) {
    for (const std::string_view stem : {"variable", "var", "v"}) {
        // The name must be longer than the stem, or digits.front() below would have no character
        // to look at.
        if (name.size() <= stem.size() || !SameIgnoringCase(name.substr(0, stem.size()), stem)) continue;
        std::string_view digits = name.substr(stem.size());
        if (digits.front() == '_') digits.remove_prefix(1);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) return true;
    }
    return false;
}

TableReading ReadStatFile(std::string_view bytes, StatFormat format, const TableOptions& options) {
    const std::string kind(KindOf(format));
    MemoryFile file{bytes, 0};
    Collected collected;
    if (format == StatFormat::kStata) collected.labelSetField = kNarrowestStataNameField;
    readstat_parser_t* parser = readstat_parser_init();
    if (parser == nullptr) return FailedReading(TableFault::kDamagedFile, "zu wenig Speicher f\u00FCr " + kind);
    readstat_set_open_handler(parser, OpenMemory);
    readstat_set_close_handler(parser, CloseMemory);
    readstat_set_seek_handler(parser, SeekMemory);
    readstat_set_read_handler(parser, ReadMemory);
    readstat_set_update_handler(parser, UpdateMemory);
    readstat_set_io_ctx(parser, &file);
    readstat_set_metadata_handler(parser, OnMetadata);
    readstat_set_variable_handler(parser, OnVariable);
    readstat_set_value_label_handler(parser, OnValueLabel);
    readstat_set_value_handler(parser, OnValue);
    readstat_set_error_handler(parser, OnError);
    const readstat_error_t error = Parse(format, parser, collected);
    // Freed before the error is looked at, so the returns below need no cleanup.
    readstat_parser_free(parser);

    if (error != READSTAT_OK) {
        std::string message = "Die Datei ist keine lesbare " + kind + ": " + Explained(error);
        if (!collected.libraryMessage.empty()) message += " (" + collected.libraryMessage + ")";
        return FailedReading(TableFault::kDamagedFile, std::move(message));
    }
    if (collected.variables.empty()) {
        return FailedReading(TableFault::kEmpty, "Die " + kind + " hat keine Variablen");
    }

    // The header as row 0, in front of the cases: the table reader takes the first row as header.
    CellGrid header;
    header.StartRow(0);
    const std::vector<std::string> names = ColumnNames(collected.variables);
    for (size_t i = 0; i < names.size(); ++i) header.Add(static_cast<int32_t>(i), names[i]);

    // Numbers with value labels in the unit and coder variables (coders 1, 2, 3 labelled Anna,
    // Ben, Cem) name units and coders by their labels; code variables keep their numbers.
    CsvRecord headerRecord;
    header.Fill(0, 0, static_cast<int32_t>(names.size()), headerRecord);
    using NamingLabels = std::vector<std::unordered_map<std::string, std::string>>;  // per column
    NamingLabels namingLabels(names.size());
    // Found before the cases are read, since labels must replace numbers in the other columns but
    // not in these.
    const std::vector<size_t> codeColumns = CodeColumnsOf(headerRecord, options);
    for (size_t i = 0; i < names.size(); ++i) {
        const auto set = collected.labelSets.find(collected.variables[i].labelSet);
        const bool codes = std::find(codeColumns.begin(), codeColumns.end(), i) != codeColumns.end();
        if (codes || collected.variables[i].labelSet.empty() || set == collected.labelSets.end()) continue;
        for (const auto& [value, label] : set->second) {
            // An empty label is passed over, so the number stays as the name instead of turning
            // into an empty unit or coder.
            if (!label.empty()) namingLabels[i].try_emplace(CodeTextOf(value), label);
        }
    }

    // Holds references to locals of ReadStatFile and so must not outlive the call.
    class StatRows : public TableRows {
    public:
        StatRows(const CsvRecord& header, const CellGrid& cases, const std::vector<Variable>& variables,
                 const NamingLabels& namingLabels)
            : header_(header), cases_(cases, 0, 0, static_cast<int32_t>(variables.size()), false, {}),
              variables_(variables), namingLabels_(namingLabels) {}
        bool Next(CsvRecord& row) override {
            // The header goes out once and unchanged; label replacement applies to the cases after
            // it.
            if (!headerGiven_) {
                headerGiven_ = true;
                row = header_;
                return true;
            }
            if (!cases_.Next(row)) return false;
            for (size_t i = 0; i < row.size() && i < namingLabels_.size(); ++i) {
                if (namingLabels_[i].empty()) continue;
                // A number without a label stays: if 1 is Anna and 2 has no label, the coders are
                // "Anna" and "2".
                if (const auto label = namingLabels_[i].find(row[i].text); label != namingLabels_[i].end()) {
                    row[i].text = label->second;
                }
            }
            return true;
        }
        // The parse has already succeeded and the rows lie in memory, so reading them has no fault
        // of its own to report.
        std::optional<TableError> Fault() const override { return std::nullopt; }
        std::string Place(int64_t line, int32_t column) const override {
            std::string place = line > 0 ? "Fall " + std::to_string(line) : "";
            if (column > 0 && static_cast<size_t>(column) <= variables_.size()) {
                // a name from the file: its line breaks and escapes would break the message
                place += (place.empty() ? "Variable " : ", Variable ") +
                         ShownText(variables_[static_cast<size_t>(column) - 1].name, kShownNameLength);
            }
            return place;
        }

    private:
        const CsvRecord& header_;
        GridRows cases_;
        const std::vector<Variable>& variables_;
        const NamingLabels& namingLabels_;
        bool headerGiven_ = false;
    };
    StatRows rows(headerRecord, collected.grid, collected.variables, namingLabels);
    TableReading reading = ReadTableRows(rows, options);
    // The file's labels are keyed by number, so they apply only where the codes were read as
    // numbers, and a code book in the options takes precedence over them.
    if (reading.ok() && !options.codeBook && reading.ratings.codeOrigin == CodeOrigin::kNumbers) {
        reading.ratings.categoryLabels = CategoryLabels(collected, reading.codeColumns);
    }
    return reading;
}

}  // namespace ratemark
