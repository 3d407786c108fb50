#pragma once
// OpenDocument spreadsheets (.ods, as LibreOffice saves them): the first sheet, or the sheet
// named, as a table. Numbers count by their stored value (2.0 is the code 2), formulas by the
// value stored with them; repeated rows and cells are expanded only where they hold text.
#include <string>
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

TableReading ReadOds(std::string_view bytes, const std::string& sheetName, const TableOptions& options);

}  // namespace ratemark
