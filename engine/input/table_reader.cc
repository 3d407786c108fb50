/*
 * Turns the records of a table into Ratings: one code per unit and coder, stored unit after unit.
 * ReadTable wraps delimited text in CsvRows; ReadTableRows takes any TableRows, reads the first
 * record as the header and goes on to ReadWide or ReadLong. Both pass their code cells through
 * CodeCells and word their errors through Faults, and the first fault ends the reading with empty
 * Ratings. Words get their codes only after the last row, so CodeCells remembers where each word's
 * code belongs, and Number must run before the codes are used.
 */
#include "input/table_reader.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "agreement/available_memory.h"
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
        // The cut steps back over UTF-8 continuation bytes so that it never splits a character: if
        // byte 40 is the second byte of an umlaut, 39 bytes are shown. Reading value[length] is in
        // range because the value is longer than the limit here.
        length = kShownLength;
        while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) --length;
    }
    return ShownText(value.substr(0, length)) + (length < value.size() ? "..." : "");
}

std::string Quoted(std::string_view value) { return "\u201E" + Shown(value) + "\u201C"; }

// Only ASCII letters are folded: "Unit" equals "UNIT", but an upper-case umlaut differs from its
// lower-case form.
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

// Limits a caller set by hand to the same three values count as classic too, and get that wording
// in Allowed.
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
    // Both are kept by reference, so they must outlive this object. `header` is null when a table
    // has no header row; At copes with that, RowLength needs a header.
    Faults(const TableRows& rows, const CsvRecord* header) : rows_(rows), header_(header) {}

    // Lines and columns count from 1, and 0 means none: a fault with column 0 concerns the whole
    // line. Where the rows place columns, a bad cell reads like "Zeile 3, Spalte 2 (Anna): ...";
    // where they don't, the text leaves the column out but the TableError still carries it.
    TableError At(TableFault fault, int64_t line, int32_t column, std::string_view value,
                  std::string_view what) const {
        std::string message = rows_.Place(line, rows_.PlacesColumns() ? column : 0);
        if (column > 0 && rows_.PlacesColumns() && header_ &&
            static_cast<size_t>(column) <= header_->size()) {
            const std::string& name = (*header_)[static_cast<size_t>(column) - 1].text;
            // The header name tells which coder a cell belongs to; a name needs no repeat.
            if (!name.empty() && name != value && !message.ends_with(Shown(name))) {
                message += " (" + Shown(name) + ")";
            }
        }
        // A fault of the whole table may have no place; its message then starts with the text
        // itself.
        if (!message.empty()) message += ": ";
        message.append(what);
        return {fault, line, column, std::string(value), std::move(message)};
    }

    std::string Place(int64_t line, int32_t column) const {
        return rows_.Place(line, rows_.PlacesColumns() ? column : 0);
    }

    // Any kind but kOutOfRange gets the "not an integer" text, so callers must sort out missing
    // marks and accepted words first.
    TableError Cell(const CsvField& field, int32_t column, CodeCellKind kind) const {
        if (kind == CodeCellKind::kOutOfRange) {
            return At(TableFault::kOutOfRange, field.line, column, field.text,
                      Quoted(field.text) + " liegt au\u00DFerhalb der ganzen 32-Bit-Zahlen "
                                           "(-2147483648 bis 2147483647)");
        }
        return At(TableFault::kNotInteger, field.line, column, field.text,
                  Quoted(field.text) + " ist kein ganzzahliger Code");
    }

    // Needs a row with at least one cell, for its line. The error's value holds the cells in full,
    // joined by spaces, while Quoted shortens them in the message. Cells "a" and "1" under three
    // header names give "2 Zellen, die Kopfzeile hat 3" and then the cells.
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
    const TableRows& rows_;
    const CsvRecord* header_;
};

// Line and column are 0, since the count belongs to the table and not to one cell.
TableError CountFault(TableFault fault, size_t count, std::string_view what, int64_t most,
                      const ReaderLimits& limits) {
    const std::string value = std::to_string(count);
    return {fault, 0, 0, value,
            "Tabelle hat " + value + " " + std::string(what) + "; " + Allowed(limits, most)};
}

// Coders come first, so a table over both limits is reported for its coders.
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

// Gives the index from 0; of several columns with the same name the first is taken.
std::optional<size_t> FindColumn(const CsvRecord& header, std::string_view name) {
    for (size_t i = 0; i < header.size(); ++i) {
        if (SameName(header[i].text, name)) return i;
    }
    return std::nullopt;
}

std::optional<size_t> FindColumn(const CsvRecord& header, const std::optional<std::string>& chosen,
                                 std::span<const std::string_view> usualNames) {
    // A chosen name that is not in the header finds nothing: the usual names are no fallback for
    // it. Among the usual names the order of the list decides, not the order of the columns, so an
    // earlier name wins even if its column stands further right.
    if (chosen) return FindColumn(header, *chosen);
    for (const std::string_view name : usualNames) {
        if (const auto column = FindColumn(header, name)) return column;
    }
    return std::nullopt;
}

// An empty name counts as well: a matrix often leaves the corner above its unit names blank.
bool IsIdHeader(std::string_view name) {
    return name.empty() || SameName(name, "unit") || SameName(name, "id") ||
           SameName(name, "einheit");
}

// From an index to the number shown in faults, where 0 is taken for "no column".
int32_t ColumnNumber(size_t index) { return static_cast<int32_t>(index + 1); }

struct LongColumns {
    size_t unit;
    size_t coder;
    size_t code;
};

// All three columns, each a different one, or nothing. It cannot say which is missing, so ReadLong
// looks them up again one by one for its message.
std::optional<LongColumns> FindLongColumns(const CsvRecord& header, const TableOptions& options) {
    const auto unit = FindColumn(header, options.unitColumn, kUnitColumnNames);
    const auto coder = FindColumn(header, options.coderColumn, kCoderColumnNames);
    const auto code = FindColumn(header, options.codeColumn, kCodeColumnNames);
    if (!unit || !coder || !code || *unit == *coder || *unit == *code || *coder == *code) {
        return std::nullopt;
    }
    return LongColumns{*unit, *coder, *code};
}

// The Ratings are empty, so what was read before the fault does not reach the caller.
TableReading Failed(TableError error) { return {Ratings{}, std::move(error), {}}; }

// A cell that starts like no number: "gut", "x2", "n/a". "1.5", "2nd" and "-" stay faults,
// so that a mistyped number is not quietly taken as a category.
bool IsWord(std::string_view text) {
    if (text.empty()) return false;
    const char first = text.front();
    return !(first >= '0' && first <= '9') && first != '+' && first != '-' && first != '.';
}

// The code cells of one table: numbers and missing marks at once; words, without a code book,
// numbered once the whole table is read, since their number is their place in sorted order.
class CodeCells {
public:
    CodeCells(const TableOptions& options, const Faults& faults)
        : options_(options), faults_(faults) {}

    // The code of `field` (0 for a word until Number), or the cell's fault. `slot` is where
    // the caller keeps the code, handed back by Number for a word.
    std::optional<TableError> Read(const CsvField& field, int32_t column, size_t slot, int32_t& code) {
        const CodeCell cell = ReadCodeCell(field.text);
        // Missing marks leave before anything else is checked: they need no entry in the code book
        // and may stand among words as well as among numbers.
        if (cell.kind == CodeCellKind::kMissing) {
            code = kMissingCode;
            return std::nullopt;
        }
        // A number beyond 32 bits has the kind kOutOfRange, so it stays a fault even where words
        // are allowed.
        const bool word = cell.kind == CodeCellKind::kNotInteger && options_.wordCodes && IsWord(field.text);
        if (cell.kind != CodeCellKind::kCode && !word) return faults_.Cell(field, column, cell.kind);
        // With a code book words and numbers may mix, since both lead to codes of the same book;
        // the check below is for tables without one.
        if (options_.codeBook) return FromBook(field, column, word, cell.code, code);

        Seen& seen = word ? firstWord_ : firstNumber_;
        if (!seen.line) seen = {field.line, column, field.text};
        if (const Seen& other = word ? firstNumber_ : firstWord_; other.line) {
            return faults_.At(TableFault::kWordsAndNumbers, field.line, column, field.text,
                              QuotedValue(field.text) + (word ? " ist ein Wort" : " ist eine Zahl") +
                                  ", aber " + faults_.Place(other.line, other.column) + " hat " +
                                  (word ? "die Zahl " : "das Wort ") + QuotedValue(other.text) +
                                  "; Codes sind alle Zahlen oder alle W\u00F6rter, au\u00DFer ein "
                                  "Codebuch nennt sie");
        }
        if (!word) {
            code = cell.code;
            return std::nullopt;
        }
        // Each distinct word is stored once, numbered by first appearance, and each cell keeps its
        // slot and that number. The cells "gut", "schlecht", "gut" give the word numbers 0, 1, 0.
        // Words are compared exactly, so "Gut" and "gut" are two categories.
        const auto [at, added] = wordIndex_.try_emplace(field.text, static_cast<int32_t>(words_.size()));
        if (added) words_.push_back(field.text);
        wordSlots_.push_back({slot, at->second});
        // Only a placeholder, overwritten when Number calls `store` for this slot.
        code = 0;
        return std::nullopt;
    }

    // Gives each word its code through `store(slot, code)`, and the study its categories.
    template <typename Store>
    void Number(Ratings& ratings, Store store) const {
        // FromBook has already given the final codes, so `store` is not called here. The study
        // gets the book's whole list of categories, including those that no cell used.
        if (options_.codeBook) {
            ratings.categoryLabels = options_.codeBook->categories;
            std::sort(ratings.categoryLabels.begin(), ratings.categoryLabels.end());
            ratings.codeOrigin = anyWord_ ? CodeOrigin::kWordsInCodeBook : CodeOrigin::kNumbers;
            return;
        }
        // Only numbers or missing marks were read: labels and origin stay as they were.
        if (words_.empty()) return;
        std::vector<int32_t> order(words_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
        // Sorts the word numbers, not the words, so that wordSlots_ stays valid. From words_ =
        // "schlecht", "gut", "mittel" comes order = 1, 2, 0: "gut" gets NthWordCode(0), "mittel"
        // NthWordCode(1) and "schlecht" NthWordCode(2). The comparison goes by bytes, so
        // upper-case ASCII letters come before lower-case ones. The codes thus depend on which
        // words occur, not on the order of the rows.
        std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return words_[a] < words_[b]; });
        std::vector<int32_t> codeOfWord(words_.size());
        for (size_t rank = 0; rank < order.size(); ++rank) {
            codeOfWord[order[rank]] = NthWordCode(rank);
            ratings.categoryLabels.emplace_back(NthWordCode(rank), words_[order[rank]]);
        }
        for (const WordSlot& word : wordSlots_) store(word.slot, codeOfWord[word.word]);
        ratings.codeOrigin = CodeOrigin::kWordsSorted;
    }

private:
    struct Seen {
        int64_t line = 0;
        int32_t column = 0;
        std::string text;
    };
    // `slot` has a meaning only to the caller, an index into its own codes or entries; `word` is
    // an index into words_.
    struct WordSlot {
        size_t slot;
        int32_t word;
    };

    std::optional<TableError> FromBook(const CsvField& field, int32_t column, bool word, int32_t number,
                                       int32_t& code) {
        // A word is translated into its code; a number is only looked up, since it already is the
        // code.
        const std::optional<int32_t> found =
            word ? options_.codeBook->CodeOf(field.text)
                 : (options_.codeBook->HasCode(number) ? std::optional<int32_t>(number) : std::nullopt);
        if (!found) {
            return faults_.At(TableFault::kNotInCodeBook, field.line, column, field.text,
                              (word ? "Kategorie " : "Code ") + QuotedValue(field.text) +
                                  " steht nicht im Codebuch");
        }
        // One word is enough for Number to report the whole table as kWordsInCodeBook, even if the
        // other cells are numbers.
        anyWord_ = anyWord_ || word;
        code = *found;
        return std::nullopt;
    }

    // References: the options and the Faults object must live as long as this one.
    const TableOptions& options_;
    const Faults& faults_;
    Seen firstWord_;
    Seen firstNumber_;
    bool anyWord_ = false;
    // From a word to its place in words_; the two grow together.
    std::unordered_map<std::string, int32_t> wordIndex_;
    std::vector<std::string> words_;
    std::vector<WordSlot> wordSlots_;
};

// One row per unit, one column per coder. The header is checked completely before the first data
// row is read, so a bad coder name is reported ahead of any bad cell.
TableReading ReadWide(TableRows& rows, const CsvRecord& header, const TableOptions& options) {
    const Faults faults(rows, &header);
    const ReaderLimits& limits = options.limits;

    std::optional<size_t> idColumn;
    if (options.idColumn == IdColumn::kNamed) {
        idColumn = FindColumn(header, options.idColumnName);
        // A column asked for by name must exist; detection, below, looks at the first column only.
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
        // An empty optional is unequal to every index, so without an id column each column is a
        // coder, and unitIds stays empty.
        if (i != idColumn) coderColumns.push_back(i);
    }
    if (coderColumns.empty()) {
        return Failed(faults.At(TableFault::kNoCoders, header.front().line, 0, "",
                                "die Kopfzeile nennt keine Codierer"));
    }
    // Refused before the names are looked at one by one. The resize only gives CheckCounts the
    // number to report, and since that number is over the limit it surely returns an error to
    // dereference.
    if (coderColumns.size() > static_cast<size_t>(limits.maxCoders)) {
        ratings.coderNames.resize(coderColumns.size());
        return Failed(*CheckCounts(ratings, limits));
    }
    // The keys are views into `header`, which outlives the map.
    std::unordered_map<std::string_view, size_t> namesSeen;
    for (const size_t column : coderColumns) {
        const CsvField& name = header[column];
        if (name.text.empty()) {
            return Failed(faults.At(TableFault::kEmptyCoderName, name.line, ColumnNumber(column), "",
                                    "Codierername fehlt"));
        }
        // Coder names are compared exactly, unlike column names: "Anna" and "anna" are two coders.
        if (!namesSeen.try_emplace(name.text, column).second) {
            return Failed(faults.At(TableFault::kDuplicateCoderName, name.line,
                                    ColumnNumber(column), name.text,
                                    "Codierername " + Quoted(name.text) + " kommt zweimal vor"));
        }
        if (Utf8Length(name.text) > limits.maxNameLength) {
            return Failed(faults.NameTooLong(name, ColumnNumber(column), limits));
        }
        ratings.coderNames.push_back(name.text);
    }

    CodeCells cells(options, faults);
    CsvRecord row;
    int64_t units = 0;
    while (rows.Next(row)) {
        // Also keeps every row[column] below in range, since the indices come from the header.
        if (row.size() != header.size()) return Failed(faults.RowLength(row));
        if (idColumn) ratings.unitIds.push_back(row[*idColumn].text);
        for (const size_t column : coderColumns) {
            int32_t code = 0;
            // The slot is the size before the push, hence the place this code will take: with 3
            // coders, the third code of the second unit has slot 1 * 3 + 2 = 5.
            if (auto fault = cells.Read(row[column], ColumnNumber(column), ratings.codes.size(), code)) {
                return Failed(std::move(*fault));
            }
            ratings.codes.push_back(code);
        }
        ++units;
    }
    // Next gives false at the end and on a fault alike, so a broken table must be told from a
    // finished one here, before the missing rows are judged.
    if (auto fault = rows.Fault()) return Failed(std::move(*fault));
    if (units == 0) {
        return Failed(faults.At(TableFault::kNoUnits, header.front().line, 0, "",
                                "die Tabelle hat keine Datenzeile unter der Kopfzeile"));
    }
    // Checked after the last row so that the message can give the full count. `units` has 64 bits
    // for that reason, and is narrowed only once it is known to be within the limit.
    if (units > static_cast<int64_t>(limits.maxUnits)) {
        return Failed(CountFault(TableFault::kTooManyUnits, static_cast<size_t>(units), "Einheiten",
                                 limits.maxUnits, limits));
    }
    ratings.unitCount = static_cast<int32_t>(units);
    cells.Number(ratings, [&](size_t slot, int32_t code) { ratings.codes[slot] = code; });
    std::vector<int32_t> codeColumns;
    // The result counts columns from 1, as the faults do.
    for (const size_t column : coderColumns) codeColumns.push_back(ColumnNumber(column));
    return {std::move(ratings), std::nullopt, std::move(codeColumns)};
}

// A long table names units and coders freely; a code for every unit and coder, most of them
// missing, is refused before it is allocated when it would not fit in the memory left.
std::optional<TableError> DenseRatingsRefused(const Ratings& ratings) {
    const auto units = static_cast<uint64_t>(ratings.unitCount);
    const uint64_t coders = ratings.coderNames.size();
    const std::optional<uint64_t> available = agreement::AvailableMemory();
    // Dividing the memory instead of multiplying the counts avoids an overflow. With 4000000 bytes
    // left and 1000 units, 4000000 / 4 / 1000 = 1000 coders still fit and 1001 are refused. If the
    // memory left is unknown, nothing is refused; the test for 0 units guards the division.
    if (!available || units == 0 || coders <= *available / sizeof(int32_t) / units) return std::nullopt;
    const long double needed = static_cast<long double>(units) * static_cast<long double>(coders) * sizeof(int32_t);
    // Converting a floating-point value beyond the range of uint64_t is undefined, so the size
    // shown is capped just below that range.
    const uint64_t shown = needed >= 1.8e19L ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(needed);
    return TableError{TableFault::kTooLarge, 0, 0, "",
                      "Tabelle mit " + std::to_string(units) + " Einheiten und " + std::to_string(coders) +
                          " Codierern braucht " + agreement::SizeText(shown) +
                          " Arbeitsspeicher f\u00FCr ihre Codes, verf\u00FCgbar sind nur " +
                          agreement::SizeText(*available)};
}

std::string MissingColumnText(const std::optional<std::string>& chosen, std::string_view role,
                              std::span<const std::string_view> usualNames) {
    // A chosen name is quoted back; otherwise the message lists the names that were looked for.
    if (chosen) return "keine Spalte " + Quoted(*chosen) + " f\u00FCr " + std::string(role);
    return "keine Spalte f\u00FCr " + std::string(role) + " (gesucht: " + Joined(usualNames) + ")";
}

// One row per code. Rows may come in any order, so they are first collected as entries while units
// and coders are numbered by first appearance; the full table of codes is laid out at the end,
// when both counts are known.
TableReading ReadLong(TableRows& rows, const CsvRecord& header, const TableOptions& options) {
    const Faults faults(rows, &header);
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
    // Possible when the options name the same column for two roles.
    if (*unitColumn == *coderColumn || *unitColumn == *codeColumn || *coderColumn == *codeColumn) {
        return missing("Einheiten, Codierer und Codes brauchen je eine eigene Spalte");
    }

    struct Entry {
        int32_t unit;
        int32_t coder;
        int32_t code;
    };
    Ratings ratings;
    // The keys are copies of the cell text, because `row` is filled anew by each call of Next.
    std::unordered_map<std::string, int32_t> unitIndex;
    std::unordered_map<std::string, int32_t> coderIndex;
    std::unordered_map<uint64_t, int64_t> firstLine;  // unit and coder -> the line that coded it
    std::vector<Entry> entries;
    CodeCells cells(options, faults);

    CsvRecord row;
    while (rows.Next(row)) {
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
        int32_t codeValue = 0;
        // The slot is the index of the entry pushed at the end of this round. That holds because
        // each row either pushes exactly one entry or ends the reading.
        if (auto fault = cells.Read(code, ColumnNumber(*codeColumn), entries.size(), codeValue)) {
            return Failed(std::move(*fault));
        }
        const auto [unitAt, newUnit] =
            unitIndex.try_emplace(unit.text, static_cast<int32_t>(ratings.unitIds.size()));
        if (newUnit) ratings.unitIds.push_back(unit.text);
        const auto [coderAt, newCoder] =
            coderIndex.try_emplace(coder.text, static_cast<int32_t>(ratings.coderNames.size()));
        if (newCoder) {
            // Checked once per coder, when the name first appears.
            if (Utf8Length(coder.text) > limits.maxNameLength) {
                return Failed(faults.NameTooLong(coder, ColumnNumber(*coderColumn), limits));
            }
            ratings.coderNames.push_back(coder.text);
        }
        // The unit fills the upper 32 bits and the coder the lower, so no two pairs share a key:
        // unit 2 and coder 3 give 2 * 4294967296 + 3 = 8589934595.
        const uint64_t key = (static_cast<uint64_t>(unitAt->second) << 32) |
                             static_cast<uint32_t>(coderAt->second);
        // A pair already present keeps its first line, which the message names. A second row is a
        // fault even if it repeats the same code or if one of the two codes is missing.
        const auto [earlier, first] = firstLine.try_emplace(key, unit.line);
        if (!first) {
            return Failed(faults.At(TableFault::kCodedTwice, unit.line, 0, unit.text,
                                    "Codierer " + Quoted(coder.text) + " hat Einheit " +
                                        Quoted(unit.text) + " zweimal codiert (zuerst in " +
                                        faults.Place(earlier->second, 0) + ")"));
        }
        entries.push_back({unitAt->second, coderAt->second, codeValue});
    }
    if (auto fault = rows.Fault()) return Failed(std::move(*fault));
    if (entries.empty()) {
        return Failed(faults.At(TableFault::kNoUnits, headerLine, 0, "",
                                "die Tabelle hat keine Datenzeile unter der Kopfzeile"));
    }
    ratings.unitCount = static_cast<int32_t>(ratings.unitIds.size());
    // Must come before the codes are laid out, since their number is units times coders.
    if (const auto error = CheckCounts(ratings, limits)) return Failed(*error);
    // The word codes go into the entries, so this has to happen before the entries are copied
    // below.
    cells.Number(ratings, [&](size_t slot, int32_t code) { entries[slot].code = code; });

    if (auto refused = DenseRatingsRefused(ratings)) return Failed(std::move(*refused));
    // Pairs that no row mentions keep the missing code. With 3 coders, unit 2 and coder 1 (both
    // from 0) land at 2 * 3 + 1 = 7.
    ratings.codes.assign(static_cast<size_t>(ratings.unitCount) * ratings.coderNames.size(),
                         kMissingCode);
    for (const Entry& entry : entries) {
        ratings.codes[static_cast<size_t>(entry.unit) * ratings.coderNames.size() +
                      static_cast<size_t>(entry.coder)] = entry.code;
    }
    return {std::move(ratings), std::nullopt, {ColumnNumber(*codeColumn)}};
}

// A delimited text's records, its quoting faults named by line and column.
class CsvRows : public TableRows {
public:
    CsvRows(std::string_view text, char separator) : reader_(text, separator) {}

    bool Next(CsvRecord& row) override { return reader_.Next(row); }

    // Set once the reader has met a quoting error; the callers ask after Next has returned false.
    std::optional<TableError> Fault() const override {
        const std::optional<CsvSyntaxError>& error = reader_.error();
        if (!error) return std::nullopt;
        const bool unclosed = error->fault == CsvFault::kUnclosedQuote;
        return TableError{
            unclosed ? TableFault::kUnclosedQuote : TableFault::kTextAfterQuote, error->line,
            error->column, error->value,
            Place(error->line, error->column) + ": " +
                (unclosed ? "Anf\u00FChrungszeichen wird nicht geschlossen: "
                          : "Text nach dem schlie\u00DFenden Anf\u00FChrungszeichen: ") +
                Quoted(error->value)};
    }

    std::string Place(int64_t line, int32_t column) const override {
        std::string place;
        if (line > 0) place = "Zeile " + std::to_string(line);
        if (column > 0) place += ", Spalte " + std::to_string(column);
        return place;
    }

private:
    CsvRecordReader reader_;
};

}  // namespace

std::string QuotedValue(std::string_view value) { return Quoted(value); }

// Tells from the header alone which columns hold codes, as indices from 0, unlike the column
// numbers in a TableReading. Its choice of layout and id column must stay the same as in
// ReadTableRows and ReadWide. It reports no faults: a long layout without its three columns gives
// an empty list, and a named id column that is absent leaves all columns in.
std::vector<size_t> CodeColumnsOf(const CsvRecord& header, const TableOptions& options) {
    if (header.empty()) return {};
    const bool isLong = options.layout == TableLayout::kLong ||
                        (options.layout == TableLayout::kAuto && FindLongColumns(header, options));
    if (isLong) {
        const auto columns = FindLongColumns(header, options);
        return columns ? std::vector<size_t>{columns->code} : std::vector<size_t>{};
    }
    std::optional<size_t> idColumn;
    if (options.idColumn == IdColumn::kNamed) {
        idColumn = FindColumn(header, options.idColumnName);
    } else if (options.idColumn == IdColumn::kDetect && IsIdHeader(header.front().text)) {
        idColumn = 0;
    }
    std::vector<size_t> columns;
    for (size_t i = 0; i < header.size(); ++i) {
        if (i != idColumn) columns.push_back(i);
    }
    return columns;
}

// For faults outside any row, such as a file of unknown form: line and column are 0.
TableReading FailedReading(TableFault fault, std::string message, std::string value) {
    return Failed({fault, 0, 0, std::move(value), std::move(message)});
}

TableReading ReadTableRows(TableRows& rows, const TableOptions& options) {
    CsvRecord header;
    if (!rows.Next(header)) {
        if (auto fault = rows.Fault()) return Failed(std::move(*fault));
        // There is no header to take names from, hence the null pointer.
        return Failed(Faults(rows, nullptr).At(TableFault::kEmpty, 0, 0, "",
                                               "Die Tabelle ist leer: keine Kopfzeile mit Codierernamen"));
    }
    // Under kAuto a table is long only if unit, coder and code columns are all found and differ;
    // anything else is read as wide. Under kLong the search is skipped here, and ReadLong reports
    // what is missing.
    const bool isLong = options.layout == TableLayout::kLong ||
                        (options.layout == TableLayout::kAuto && FindLongColumns(header, options));
    return isLong ? ReadLong(rows, header, options) : ReadWide(rows, header, options);
}

TableReading ReadTable(std::string_view utf8Text, const TableOptions& options) {
    // Left in place, the mark would become part of the first header name, and "unit" there would
    // not be recognised.
    if (utf8Text.starts_with(kByteOrderMark)) utf8Text.remove_prefix(kByteOrderMark.size());
    CsvRows rows(utf8Text, DetectSeparator(utf8Text, options.preferredSeparator));
    return ReadTableRows(rows, options);
}

}  // namespace ratemark
