/*
 * Turns annotations into rows of a table with the columns unit, coder and code, so that the
 * ordinary reader for long tables can take them. ReadAnnotations hands the row source to that
 * reader; Next gives the header and then one row per annotation fetched through NextAnnotation.
 * JsonLineRows supplies annotations from text with one JSON object per line. The first fault is
 * kept in fault_ and ends the rows. CellText and JsonFault turn JSON values and parse errors into
 * text.
 */
#include "input/annotation_rows.h"

#include <nlohmann/json.hpp>

#include "input/code_cell.h"

namespace ratemark {

// False means either the end of the data or a fault; only fault_ tells them apart.
bool AnnotationRows::Next(CsvRecord& row) {
    row.resize(3);
    if (!headerGiven_) {
        headerGiven_ = true;
        row[0] = {"unit", 0};
        row[1] = {"coder", 0};
        row[2] = {"code", 0};
        return true;
    }
    Annotation annotation;
    if (fault_ || !NextAnnotation(annotation)) return false;
    row[0] = {std::move(annotation.unit), annotation.line};
    row[1] = {std::move(annotation.coder), annotation.line};
    row[2] = {std::move(annotation.code), annotation.line};
    return true;
}

// Keeps the first fault, since later ones may only follow from it. An empty Place leaves the
// message without a prefix.
void AnnotationRows::Fail(TableFault kind, int64_t line, std::string value, const std::string& what) {
    if (fault_) return;
    const std::string place = Place(line, 0);
    fault_ = TableError{kind, line, 0, std::move(value), place.empty() ? what : place + ": " + what};
}

// No label gives an empty code and one label is taken as it is; two or more raise a fault and
// leave `code` untouched.
bool AnnotationRows::OneLabel(const std::vector<std::string>& labels, const Annotation& where, std::string& code) {
    if (labels.size() <= 1) {
        code = labels.empty() ? "" : labels.front();
        return true;
    }
    std::string shown;
    for (const std::string& label : labels) shown += (shown.empty() ? "" : ", ") + QuotedValue(label);
    Fail(TableFault::kMultipleLabels, where.line, where.unit,
         "Codierer " + QuotedValue(where.coder) + " hat Einheit " + QuotedValue(where.unit) + " " +
             std::to_string(labels.size()) + " Labels gegeben (" + shown +
             "); mehrere Labels je Einheit (Multi-Label) werden noch nicht unterst\u00FCtzt");
    return false;
}

// Only views are stored, so the text and the wanted names must outlive this object.
JsonLineRows::JsonLineRows(std::string_view text, std::vector<std::string_view> wanted)
    : text_(text), wanted_(std::move(wanted)) {
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
}

std::string JsonLineRows::Place(int64_t line, int32_t) const {
    return line > 0 ? "Zeile " + std::to_string(line) : "";
}

// A line may yield no annotation, one or several. They wait in pending_ and go out one per call;
// the next line is read only when all are handed out.
bool JsonLineRows::NextAnnotation(Annotation& annotation) {
    while (nextPending_ >= pending_.size()) {
        if (position_ >= text_.size()) return false;
        size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(position_, end - position_);
        // After a last line without a newline this is one past the end, which the >= test above
        // allows for.
        position_ = end + 1;
        // Counted before blank lines are skipped, so the number matches the text.
        ++line_;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const JsonLineReading reading = ReadJsonLine(line, wanted_, record_);
        if (reading.notAnObject) {
            Fail(TableFault::kDamagedFile, line_, "", "ein JSON-Objekt je Zeile erwartet");
            return false;
        }
        if (!reading.ok) {
            // Set directly, because JsonFault already puts the place into its message and Fail
            // would add it again.
            fault_ = TableError{TableFault::kDamagedFile, line_, 0, "", JsonFault(line, reading.errorByte, Place(line_, 0))};
            return false;
        }
        pending_.clear();
        nextPending_ = 0;
        if (!FromRecord(record_, line_, pending_)) return false;
    }
    annotation = std::move(pending_[nextPending_++]);
    return true;
}

TableReading ReadAnnotations(AnnotationRows& rows, const TableOptions& options) {
    // Works on a copy; the column names must equal the header cells that Next gives.
    TableOptions longTable = options;
    longTable.layout = TableLayout::kLong;
    longTable.unitColumn = "unit";
    longTable.coderColumn = "coder";
    longTable.codeColumn = "code";
    return ReadTableRows(rows, longTable);
}

// Null becomes an empty text, while an array or object gives no value at all. Integers are written
// out directly, so large ones lose no digits by passing through a double.
std::optional<std::string> CellText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return value.dump();
    if (value.is_number_float()) return CodeTextOf(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_null()) return std::string();
    return std::nullopt;
}

std::string JsonFault(std::string_view text, size_t byte, std::string_view where) {
    // nlohmann counts the byte after the fault from 1.
    const size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
    int64_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // A fault past the last byte means the text ended too early.
    const bool truncated = byte > text.size();
    std::string place(where);
    if (place.empty()) place = "Zeile " + std::to_string(line);
    place += ", Zeichen " + std::to_string(at - lineStart + 1);
    return "Die Datei ist kein g\u00FCltiges JSON: " + place + ": " +
           (truncated ? "der Text endet mitten in einem Wert (abgeschnitten?)"
                      : "unerwartetes Zeichen oder ung\u00FCltiges UTF-8");
}

}  // namespace ratemark
