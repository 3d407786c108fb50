/*
 * Checks a sheet's layout and feeds it row by row to the shared table reader. ReadSheet finds the
 * header row and the column span, refuses merged cells, empty headings and values beyond the last
 * heading, and then passes a GridRows to ReadTableRows. Doing the checks first lets a fault name
 * the spreadsheet's own cell.
 */
#include "input/sheet_table.h"

#include <algorithm>

#include "output/shown_text.h"

namespace ratemark {
namespace {

TableReading CellFault(TableFault fault, const std::string& sheet, int32_t column, int64_t row,
                       std::string value, const std::string& what) {
    TableReading reading =
        FailedReading(fault, SheetPlace(sheet) + ", Zelle " + CellName(column, row) + ": " + what,
                      std::move(value));
    reading.error->line = row;
    // Columns count from 0 in the grid but from 1 in an error.
    reading.error->column = column + 1;
    return reading;
}

}  // namespace

std::string SheetPlace(const std::string& sheet) { return "Blatt " + ShownText(sheet, 40); }

std::string ColumnLetters(int32_t column) {
    std::string letters;
    // Letters have no zero digit, hence the n - 1: column 27 starts as n = 28, gives B, then n = 1
    // gives A, so "AB". The wider type keeps the + 1 from overflowing.
    for (int64_t n = static_cast<int64_t>(column) + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

std::string CellName(int32_t column, int64_t row) { return ColumnLetters(column) + std::to_string(row); }

TableReading ReadSheet(const Sheet& sheet, const TableOptions& options) {
    const CellGrid& grid = sheet.grid;
    size_t headerRow = 0;
    while (headerRow < grid.RowCount() && grid.LastFilled(headerRow) < 0) ++headerRow;
    if (headerRow == grid.RowCount()) {
        return FailedReading(TableFault::kEmpty, SheetPlace(sheet.name) +
                                                     ": das Blatt ist leer, keine Kopfzeile mit Codierernamen");
    }
    const int64_t headerLine = grid.Line(headerRow);

    // Row names (an empty heading over unit ids) may stand left of the first heading.
    int32_t firstColumn = *grid.FirstFilledFrom(headerRow, 0);
    // With headings in B1 to D1 and ids from A2 down, this gives column 0 and a table four columns
    // wide.
    for (size_t row = headerRow; row < grid.RowCount(); ++row) {
        if (const auto first = grid.FirstFilledFrom(row, 0)) firstColumn = std::min(firstColumn, *first);
    }
    const int32_t lastColumn = grid.LastFilled(headerRow);

    for (const CellRange& range : sheet.merged) {
        // A merge ending above the header is passed over; one reaching the header or below refuses
        // the sheet, even outside the table's columns.
        if (range.lastRow < headerLine) continue;
        const std::string cells = CellName(range.firstColumn, range.firstRow) + ":" +
                                  CellName(range.lastColumn, range.lastRow);
        return FailedReading(TableFault::kMergedCells,
                             SheetPlace(sheet.name) + ", Zellen " + cells +
                                 ": verbundene Zellen; jede Spalte braucht ihre eigene \u00DCberschrift "
                                 "und jede Zelle ihren eigenen Wert",
                             cells);
    }
    // The first column is exempt, since its heading may be empty over row names.
    for (int32_t column = firstColumn + 1; column <= lastColumn; ++column) {
        if (grid.Text(headerRow, column).empty()) {
            return CellFault(TableFault::kEmptyHeader, sheet.name, column, headerLine, "",
                             "leere \u00DCberschrift");
        }
    }
    for (size_t row = headerRow + 1; row < grid.RowCount(); ++row) {
        if (const auto beyond = grid.FirstFilledFrom(row, lastColumn + 1)) {
            const std::string value(grid.Text(row, *beyond));
            return CellFault(TableFault::kEmptyHeader, sheet.name, *beyond, grid.Line(row), value,
                             QuotedValue(value) + " steht in einer Spalte ohne \u00DCberschrift");
        }
    }

    const std::string& name = sheet.name;
    GridRows rows(grid, headerRow, firstColumn, lastColumn - firstColumn + 1, true,
                  [&name, firstColumn](int64_t line, int32_t column) {
                      // The reader's columns count from 1 within the table, and 0 means the whole
                      // row. With firstColumn 1 (B), column 2 is 1 + 2 - 1 = 2, shown as C.
                      if (column == 0) return SheetPlace(name) + ", Zeile " + std::to_string(line);
                      return SheetPlace(name) + ", Zelle " + CellName(firstColumn + column - 1, line);
                  });
    return ReadTableRows(rows, options);
}

}  // namespace ratemark
