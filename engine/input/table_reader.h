#pragma once
// Tables as spreadsheets, R, Python and annotation tools write them, read into Ratings.
//
// Wide: a header row of coder names, one row per unit, one column per coder, optionally a
// first column of unit ids. Long: one row per code given, with a unit, a coder and a code
// column; each unit coded by any subset of coders, missing for the others.
// The text is UTF-8 (decode bytes with DecodeText first). Every error names the line, the
// column and the value, in German, the program's language.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
};

struct TableError {
    TableFault fault = TableFault::kEmpty;
    int64_t line = 0;     // from 1; 0 for the table as a whole
    int32_t column = 0;   // from 1; 0 for the whole line
    std::string value;    // the cell, name or unit as read (UTF-8)
    std::string message;  // UTF-8, starting with the line and column
};

struct TableReading {
    Ratings ratings;                  // filled when there is no error
    std::optional<TableError> error;

    bool ok() const { return !error.has_value(); }
};

TableReading ReadTable(std::string_view utf8Text, const TableOptions& options);

}  // namespace ratemark
