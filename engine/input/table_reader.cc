#include "input/table_reader.h"

#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/code_cell.h"
#include "input/csv_records.h"
#include "input/text_encoding.h"
#include "output/shown_text.h"

namespace ratemark {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A value shown in a message ends here, so that a pasted binary file makes a short message.
constexpr size_t kShownLength = 40;

// Control characters would garble a terminal or a message box: they are shown as "?".
std::string Shown(std::string_view value) {
    size_t length = value.size();
    if (length > kShownLength) {
        length = kShownLength;
        while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) --length;
    }
    return ShownText(value.substr(0, length)) + (length < value.size() ? "..." : "");
}

std::string Quoted(std::string_view value) { return "\u201E" + Shown(value) + "\u201C"; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string Joined(std::span<const std::string_view> names) {
    std::string joined;
    for (const std::string_view name : names) {
        if (!joined.empty()) joined.append(", ");
        joined.append(name);
    }
    return joined;
}

bool IsClassic(const ReaderLimits& limits) {
    constexpr ReaderLimits kClassic = ReaderLimits::Classic();
    return limits.maxCoders == kClassic.maxCoders && limits.maxUnits == kClassic.maxUnits &&
           limits.maxNameLength == kClassic.maxNameLength;
}

std::string Allowed(const ReaderLimits& limits, int64_t most) {
    return (IsClassic(limits) ? "der klassische Bericht erlaubt h\u00F6chstens "
                              : "erlaubt sind h\u00F6chstens ") +
           std::to_string(most);
}

// Makes the errors of one table: each names the line, the column with its header name, and
// the value.
class Faults {
public:
    explicit Faults(const CsvRecord* header) : header_(header) {}

    TableError At(TableFault fault, int64_t line, int32_t column, std::string_view value,
                  std::string_view what) const {
        std::string message;
        if (line > 0) message = "Zeile " + std::to_string(line);
        if (column > 0) {
            message += ", Spalte " + std::to_string(column);
            if (header_ && static_cast<size_t>(column) <= header_->size()) {
                const std::string& name = (*header_)[static_cast<size_t>(column) - 1].text;
                // The header name tells which coder a cell belongs to; a name needs no repeat.
                if (!name.empty() && name != value) message += " (" + Shown(name) + ")";
            }
        }
        if (!message.empty()) message += ": ";
        message.append(what);
        return {fault, line, column, std::string(value), std::move(message)};
    }

    TableError Cell(const CsvField& field, int32_t column, CodeCellKind kind) const {
        if (kind == CodeCellKind::kOutOfRange) {
            return At(TableFault::kOutOfRange, field.line, column, field.text,
                      Quoted(field.text) + " liegt au\u00DFerhalb der ganzen 32-Bit-Zahlen "
                                           "(-2147483648 bis 2147483647)");
        }
        return At(TableFault::kNotInteger, field.line, column, field.text,
                  Quoted(field.text) + " ist kein ganzzahliger Code");
    }

    TableError Syntax(const CsvSyntaxError& error) const {
        if (error.fault == CsvFault::kUnclosedQuote) {
            return At(TableFault::kUnclosedQuote, error.line, error.column, error.value,
                      "Anf\u00FChrungszeichen wird nicht geschlossen: " + Quoted(error.value));
        }
        return At(TableFault::kTextAfterQuote, error.line, error.column, error.value,
                  "Text nach dem schlie\u00DFenden Anf\u00FChrungszeichen: " + Quoted(error.value));
    }

    TableError RowLength(const CsvRecord& row) const {
        std::string cells;
        for (const CsvField& field : row) {
            if (!cells.empty()) cells.push_back(' ');
            cells.append(field.text);
        }
        return At(TableFault::kRowLength, row.front().line, 0, cells,
                  std::to_string(row.size()) + (row.size() == 1 ? " Zelle" : " Zellen") +
                      ", die Kopfzeile hat " + std::to_string(header_->size()) + ": " +
                      Quoted(cells));
    }

    TableError NameTooLong(const CsvField& field, int32_t column, const ReaderLimits& limits) const {
        return At(TableFault::kNameTooLong, field.line, column, field.text,
                  "Codierername " + Quoted(field.text) + " hat " +
                      std::to_string(Utf8Length(field.text)) + " Zeichen; " +
                      Allowed(limits, static_cast<int64_t>(limits.maxNameLength)));
    }

private:
    const CsvRecord* header_;
};

TableError CountFault(TableFault fault, size_t count, std::string_view what, int64_t most,
                      const ReaderLimits& limits) {
    return Faults(nullptr).At(fault, 0, 0, std::to_string(count),
                              "Tabelle hat " + std::to_string(count) + " " + std::string(what) +
                                  "; " + Allowed(limits, most));
}

std::optional<TableError> CheckCounts(const Ratings& ratings, const ReaderLimits& limits) {
    const size_t coders = ratings.coderNames.size();
    if (coders > static_cast<size_t>(limits.maxCoders)) {
        return CountFault(TableFault::kTooManyCoders, coders, "Codierer", limits.maxCoders, limits);
    }
    const auto units = static_cast<size_t>(ratings.unitCount);
    if (units > static_cast<size_t>(limits.maxUnits)) {
        return CountFault(TableFault::kTooManyUnits, units, "Einheiten", limits.maxUnits, limits);
    }
    return std::nullopt;
}

std::optional<size_t> FindColumn(const CsvRecord& header, std::string_view name) {
    for (size_t i = 0; i < header.size(); ++i) {
        if (SameName(header[i].text, name)) return i;
    }
    return std::nullopt;
}

std::optional<size_t> FindColumn(const CsvRecord& header, const std::optional<std::string>& chosen,
                                 std::span<const std::string_view> usualNames) {
    if (chosen) return FindColumn(header, *chosen);
    for (const std::string_view name : usualNames) {
        if (const auto column = FindColumn(header, name)) return column;
    }
    return std::nullopt;
}

bool IsIdHeader(std::string_view name) {
    return name.empty() || SameName(name, "unit") || SameName(name, "id") ||
           SameName(name, "einheit");
}

int32_t ColumnNumber(size_t index) { return static_cast<int32_t>(index + 1); }

struct LongColumns {
    size_t unit;
    size_t coder;
    size_t code;
};

std::optional<LongColumns> FindLongColumns(const CsvRecord& header, const TableOptions& options) {
    const auto unit = FindColumn(header, options.unitColumn, kUnitColumnNames);
    const auto coder = FindColumn(header, options.coderColumn, kCoderColumnNames);
    const auto code = FindColumn(header, options.codeColumn, kCodeColumnNames);
    if (!unit || !coder || !code || *unit == *coder || *unit == *code || *coder == *code) {
        return std::nullopt;
    }
    return LongColumns{*unit, *coder, *code};
}

TableReading Failed(TableError error) { return {Ratings{}, std::move(error)}; }

TableReading ReadWide(CsvRecordReader& reader, const CsvRecord& header, const TableOptions& options) {
    const Faults faults(&header);
    const ReaderLimits& limits = options.limits;

    std::optional<size_t> idColumn;
    if (options.idColumn == IdColumn::kNamed) {
        idColumn = FindColumn(header, options.idColumnName);
        if (!idColumn) {
            return Failed(faults.At(TableFault::kMissingColumn, header.front().line, 0,
                                    options.idColumnName,
                                    "keine Spalte " + Quoted(options.idColumnName) +
                                        " f\u00FCr die Einheiten"));
        }
    } else if (options.idColumn == IdColumn::kDetect && IsIdHeader(header.front().text)) {
        idColumn = 0;
    }

    Ratings ratings;
    std::vector<size_t> coderColumns;
    for (size_t i = 0; i < header.size(); ++i) {
        if (i != idColumn) coderColumns.push_back(i);
    }
    if (coderColumns.empty()) {
        return Failed(faults.At(TableFault::kNoCoders, header.front().line, 0, "",
                                "die Kopfzeile nennt keine Codierer"));
    }
    if (coderColumns.size() > static_cast<size_t>(limits.maxCoders)) {
        ratings.coderNames.resize(coderColumns.size());
        return Failed(*CheckCounts(ratings, limits));
    }
    for (const size_t column : coderColumns) {
        const CsvField& name = header[column];
        if (name.text.empty()) {
            return Failed(faults.At(TableFault::kEmptyCoderName, name.line, ColumnNumber(column), "",
                                    "Codierername fehlt"));
        }
        for (const std::string& earlier : ratings.coderNames) {
            if (earlier == name.text) {
                return Failed(faults.At(TableFault::kDuplicateCoderName, name.line,
                                        ColumnNumber(column), name.text,
                                        "Codierername " + Quoted(name.text) + " kommt zweimal vor"));
            }
        }
        if (Utf8Length(name.text) > limits.maxNameLength) {
            return Failed(faults.NameTooLong(name, ColumnNumber(column), limits));
        }
        ratings.coderNames.push_back(name.text);
    }

    CsvRecord row;
    int64_t units = 0;
    while (reader.Next(row)) {
        if (row.size() != header.size()) return Failed(faults.RowLength(row));
        if (idColumn) ratings.unitIds.push_back(row[*idColumn].text);
        for (const size_t column : coderColumns) {
            const CodeCell cell = ReadCodeCell(row[column].text);
            if (cell.kind != CodeCellKind::kCode && cell.kind != CodeCellKind::kMissing) {
                return Failed(faults.Cell(row[column], ColumnNumber(column), cell.kind));
            }
            ratings.codes.push_back(cell.code);
        }
        ++units;
    }
    if (reader.error()) return Failed(faults.Syntax(*reader.error()));
    if (units == 0) {
        return Failed(faults.At(TableFault::kNoUnits, header.front().line, 0, "",
                                "die Tabelle hat keine Datenzeile unter der Kopfzeile"));
    }
    if (units > static_cast<int64_t>(limits.maxUnits)) {
        return Failed(CountFault(TableFault::kTooManyUnits, static_cast<size_t>(units), "Einheiten",
                                 limits.maxUnits, limits));
    }
    ratings.unitCount = static_cast<int32_t>(units);
    return {std::move(ratings), std::nullopt};
}

std::string MissingColumnText(const std::optional<std::string>& chosen, std::string_view role,
                              std::span<const std::string_view> usualNames) {
    if (chosen) return "keine Spalte " + Quoted(*chosen) + " f\u00FCr " + std::string(role);
    return "keine Spalte f\u00FCr " + std::string(role) + " (gesucht: " + Joined(usualNames) + ")";
}

TableReading ReadLong(CsvRecordReader& reader, const CsvRecord& header, const TableOptions& options) {
    const Faults faults(&header);
    const ReaderLimits& limits = options.limits;
    const int64_t headerLine = header.front().line;

    const auto unitColumn = FindColumn(header, options.unitColumn, kUnitColumnNames);
    const auto coderColumn = FindColumn(header, options.coderColumn, kCoderColumnNames);
    const auto codeColumn = FindColumn(header, options.codeColumn, kCodeColumnNames);
    const auto missing = [&](std::string_view what) {
        return Failed(faults.At(TableFault::kMissingColumn, headerLine, 0, "", what));
    };
    if (!unitColumn) return missing(MissingColumnText(options.unitColumn, "die Einheiten", kUnitColumnNames));
    if (!coderColumn) return missing(MissingColumnText(options.coderColumn, "die Codierer", kCoderColumnNames));
    if (!codeColumn) return missing(MissingColumnText(options.codeColumn, "die Codes", kCodeColumnNames));
    if (*unitColumn == *coderColumn || *unitColumn == *codeColumn || *coderColumn == *codeColumn) {
        return missing("Einheiten, Codierer und Codes brauchen je eine eigene Spalte");
    }

    struct Entry {
        int32_t unit;
        int32_t coder;
        int32_t code;
    };
    Ratings ratings;
    std::unordered_map<std::string, int32_t> unitIndex;
    std::unordered_map<std::string, int32_t> coderIndex;
    std::unordered_map<uint64_t, int64_t> firstLine;  // unit and coder -> the line that coded it
    std::vector<Entry> entries;

    CsvRecord row;
    while (reader.Next(row)) {
        if (row.size() != header.size()) return Failed(faults.RowLength(row));
        const CsvField& unit = row[*unitColumn];
        const CsvField& coder = row[*coderColumn];
        const CsvField& code = row[*codeColumn];
        if (unit.text.empty()) {
            return Failed(faults.At(TableFault::kEmptyUnit, unit.line, ColumnNumber(*unitColumn), "",
                                    "Einheit fehlt"));
        }
        if (coder.text.empty()) {
            return Failed(faults.At(TableFault::kEmptyCoderName, coder.line,
                                    ColumnNumber(*coderColumn), "", "Codierer fehlt"));
        }
        const CodeCell cell = ReadCodeCell(code.text);
        if (cell.kind != CodeCellKind::kCode && cell.kind != CodeCellKind::kMissing) {
            return Failed(faults.Cell(code, ColumnNumber(*codeColumn), cell.kind));
        }
        const auto [unitAt, newUnit] =
            unitIndex.try_emplace(unit.text, static_cast<int32_t>(ratings.unitIds.size()));
        if (newUnit) ratings.unitIds.push_back(unit.text);
        const auto [coderAt, newCoder] =
            coderIndex.try_emplace(coder.text, static_cast<int32_t>(ratings.coderNames.size()));
        if (newCoder) {
            if (Utf8Length(coder.text) > limits.maxNameLength) {
                return Failed(faults.NameTooLong(coder, ColumnNumber(*coderColumn), limits));
            }
            ratings.coderNames.push_back(coder.text);
        }
        const uint64_t key = (static_cast<uint64_t>(unitAt->second) << 32) |
                             static_cast<uint32_t>(coderAt->second);
        const auto [earlier, first] = firstLine.try_emplace(key, unit.line);
        if (!first) {
            return Failed(faults.At(TableFault::kCodedTwice, unit.line, 0, unit.text,
                                    "Codierer " + Quoted(coder.text) + " hat Einheit " +
                                        Quoted(unit.text) + " zweimal codiert (zuerst in Zeile " +
                                        std::to_string(earlier->second) + ")"));
        }
        entries.push_back({unitAt->second, coderAt->second, cell.code});
    }
    if (reader.error()) return Failed(faults.Syntax(*reader.error()));
    if (entries.empty()) {
        return Failed(faults.At(TableFault::kNoUnits, headerLine, 0, "",
                                "die Tabelle hat keine Datenzeile unter der Kopfzeile"));
    }
    ratings.unitCount = static_cast<int32_t>(ratings.unitIds.size());
    if (const auto error = CheckCounts(ratings, limits)) return Failed(*error);

    ratings.codes.assign(static_cast<size_t>(ratings.unitCount) * ratings.coderNames.size(),
                         kMissingCode);
    for (const Entry& entry : entries) {
        ratings.codes[static_cast<size_t>(entry.unit) * ratings.coderNames.size() +
                      static_cast<size_t>(entry.coder)] = entry.code;
    }
    return {std::move(ratings), std::nullopt};
}

}  // namespace

TableReading ReadTable(std::string_view utf8Text, const TableOptions& options) {
    if (utf8Text.starts_with(kByteOrderMark)) utf8Text.remove_prefix(kByteOrderMark.size());
    CsvRecordReader reader(utf8Text, DetectSeparator(utf8Text, options.preferredSeparator));
    CsvRecord header;
    if (!reader.Next(header)) {
        if (reader.error()) return Failed(Faults(nullptr).Syntax(*reader.error()));
        return Failed(Faults(nullptr).At(TableFault::kEmpty, 0, 0, "",
                                         "Die Tabelle ist leer: keine Kopfzeile mit Codierernamen"));
    }
    const bool isLong = options.layout == TableLayout::kLong ||
                        (options.layout == TableLayout::kAuto && FindLongColumns(header, options));
    return isLong ? ReadLong(reader, header, options) : ReadWide(reader, header, options);
}

}  // namespace ratemark
