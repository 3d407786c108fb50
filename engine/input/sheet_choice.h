#pragma once
// Which sheet of a workbook is read, and the faults that a workbook as a whole can have.
#include <string>
#include <string_view>
#include <vector>

#include "input/table_reader.h"

namespace ratemark {

// Unpacked parts of a workbook beyond this are refused: no coding study needs them, and a
// small damaged or hostile file must not unpack into all of memory.
inline constexpr size_t kLargestWorkbookPart = size_t{512} << 20;

// The index of the sheet named `wanted` (exactly, else ignoring case), the first for an empty
// name; -1 when there is none.
int ChosenSheet(const std::vector<std::string>& names, const std::string& wanted);

// "Die Arbeitsmappe hat kein Blatt „X“ (Blätter: A, B)".
TableReading NoSuchSheet(std::string_view kind, const std::vector<std::string>& names,
                         const std::string& wanted);

// "Die Datei ist keine lesbare Excel-Arbeitsmappe (.xlsx): <what>".
TableReading DamagedWorkbook(std::string_view kind, const std::string& what);

}  // namespace ratemark
