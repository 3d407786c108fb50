#pragma once
// Excel workbooks (.xlsx, Office Open XML): the first sheet, or the sheet named, as a table.
// Numbers stored as 2.0 are the code 2; formulas count by the value Excel stored with them;
// text cells come from the shared strings or stand inline.
#include <string>
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

// `sheetName` empty: the workbook's first sheet. A damaged file gives one message naming what
// is wrong; a cell's fault names the sheet and the cell ("Blatt Codierung, Zelle C1").
TableReading ReadXlsx(std::string_view bytes, const std::string& sheetName, const TableOptions& options);

}  // namespace ratemark
