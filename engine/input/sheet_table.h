#pragma once
// A spreadsheet's sheet (.xlsx, .ods) as a table: the first row with text is the header, the
// table's columns run from the first used column to the header's last heading. Faults name
// the sheet and the cell as the spreadsheet shows them: "Blatt Codierung, Zelle C1".
#include <cstdint>
#include <string>
#include <vector>

#include "input/cell_grid.h"
#include "input/table_reader.h"

namespace ratemark {

struct CellRange {
    int64_t firstRow = 1;  // rows from 1, as the spreadsheet numbers them
    int64_t lastRow = 1;
    int32_t firstColumn = 0;  // columns from 0 (A)
    int32_t lastColumn = 0;
};

struct Sheet {
    std::string name;
    CellGrid grid;  // lines are the sheet's row numbers
    std::vector<CellRange> merged;
};

// "A", "Z", "AA", ... for columns from 0.
std::string ColumnLetters(int32_t column);
std::string CellName(int32_t column, int64_t row);

// "Blatt <name>" for a message: the name as the file gives it, shown safely (a damaged or
// crafted workbook may put a line break or an escape sequence into it).
std::string SheetPlace(const std::string& sheet);

// Merged cells and columns without a heading are refused: they leave codes without a coder.
TableReading ReadSheet(const Sheet& sheet, const TableOptions& options);

}  // namespace ratemark
