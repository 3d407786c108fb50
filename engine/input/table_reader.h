#pragma once
// Tables as spreadsheets, R, Python and annotation tools write them, read into Ratings.
//
// Wide: a header row of coder names, one row per unit, one column per coder, optionally a
// first column of unit ids. Long: one row per code given, with a unit, a coder and a code
// column; each unit coded by any subset of coders, missing for the others.
// The text is UTF-8 (decode bytes with DecodeText first). Every error names the line, the
// column and the value, in German, the program's language.
//
// Codes are whole numbers; with wordCodes they may instead be words ("gut", "schlecht"),
// numbered 1, 2, ... in sorted order, or as a code book gives them. A table holds numbers or
// words, never both, unless a code book names them all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/code_book.h"
#include "input/csv_records.h"
#include "ratings.h"

namespace ratemark {

enum class TableLayout {
    kAuto,  // long when the header holds a unit, a coder and a code column; wide otherwise
    kWide,
    kLong,
};

enum class IdColumn {
    kDetect,  // the first column when its header is empty, "unit", "id" or "Einheit"
    kNone,
    kNamed,   // the column whose header is idColumnName
};

struct TableOptions {
    TableLayout layout = TableLayout::kAuto;
    // Chosen when the header line does not decide among ',', ';' and tab.
    char preferredSeparator = ',';
    IdColumn idColumn = IdColumn::kDetect;
    std::string idColumnName{};
    // Long tables: the header of each column; unset, the first of its usual names found
    // (see kUnitColumnNames and the others below). Matched without regard to case.
    std::optional<std::string> unitColumn{};
    std::optional<std::string> coderColumn{};
    std::optional<std::string> codeColumn{};
    ReaderLimits limits = ReaderLimits::Unlimited();
    bool wordCodes = false;              // words in code cells are categories, not faults
    std::optional<CodeBook> codeBook{};  // every code or word must be one of its categories
};

// The usual names of the long table's columns, in the order they are looked for.
inline constexpr std::string_view kUnitColumnNames[] = {
    "unit", "unit_id", "item", "item_id", "subject", "einheit", "id"};
inline constexpr std::string_view kCoderColumnNames[] = {
    "coder", "coder_id", "rater", "rater_id", "annotator", "annotator_id", "codierer", "judge"};
inline constexpr std::string_view kCodeColumnNames[] = {
    "code", "rating", "label", "category", "kategorie", "value"};

enum class TableFault {
    kEmpty,               // no header line
    kUnclosedQuote,
    kTextAfterQuote,      // "a"b
    kRowLength,           // a row with more or fewer cells than the header
    kNoCoders,            // a header without coder columns
    kEmptyCoderName,
    kDuplicateCoderName,
    kMissingColumn,       // a named column is not in the header
    kNoUnits,             // a header and no rows
    kNotInteger,
    kOutOfRange,          // beyond the 32-bit range
    kEmptyUnit,           // long tables: a row without a unit
    kCodedTwice,          // long tables: a coder coded the same unit twice
    kTooManyCoders,
    kTooManyUnits,
    kNameTooLong,
    kWordsAndNumbers,     // some codes are words, others numbers, and no code book joins them
    kNotInCodeBook,
    kEmptyHeader,         // sheets: a column without a heading between headed ones
    kMergedCells,         // sheets: merged cells in the header row
    kMultipleLabels,      // annotations: several labels for one unit from one coder
    kDamagedFile,         // a file that its format's reader cannot read
    kTooLarge,            // a file beyond the size a reader accepts
    kUnknownForm,         // a file whose form is neither named nor seen in its name
    kNoSuchSheet,         // workbooks: no sheet of the name asked for
};

struct TableError {
    TableFault fault = TableFault::kEmpty;
    int64_t line = 0;     // from 1 (a sheet's row, a case, a record); 0 for the table as a whole
    int32_t column = 0;   // from 1; 0 for the whole line
    std::string value;    // the cell, name or unit as read (UTF-8)
    std::string message;  // UTF-8, starting with the line and column
};

struct TableReading {
    Ratings ratings;                  // filled when there is no error
    std::optional<TableError> error;
    std::vector<int32_t> codeColumns{};  // the columns (from 1) whose cells were codes
    std::vector<std::string> sheetNames{};  // workbooks: every sheet's name, in the book's order

    bool ok() const { return !error.has_value(); }
};

TableReading ReadTable(std::string_view utf8Text, const TableOptions& options);

// The rows of a table in any form, the header first. Each form names its places in its own
// words: "Zeile 4, Spalte 2", "Blatt Codierung, Zelle B4", "Fall 3, Variable V2".
class TableRows {
public:
    virtual ~TableRows() = default;
    // The next row into `row`, each cell with its line; false at the end or on a fault.
    virtual bool Next(CsvRecord& row) = 0;
    virtual std::optional<TableError> Fault() const = 0;
    // "" for line 0 and column 0 (the table as a whole); column 0 names the line alone.
    virtual std::string Place(int64_t line, int32_t column) const = 0;
    // False where columns mean nothing to the user (annotation records).
    virtual bool PlacesColumns() const { return true; }
};

TableReading ReadTableRows(TableRows& rows, const TableOptions& options);

// The columns (from 0) that ReadTableRows takes codes from under this header: every column but
// the unit ids in a wide table, the code column in a long one; none where the header has no
// columns the options ask for. Readers that label values use it to label only the others.
std::vector<size_t> CodeColumnsOf(const CsvRecord& header, const TableOptions& options);

// A reading that failed as a whole (a damaged file, a missing sheet): no line, no column.
TableReading FailedReading(TableFault fault, std::string message, std::string value = "");

// A value as a message shows it: in German quotes, cut after 40 bytes, control bytes as "?".
std::string QuotedValue(std::string_view value);

}  // namespace ratemark
