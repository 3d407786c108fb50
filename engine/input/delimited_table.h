#pragma once
// A delimited table (CSV, TSV, long table) read as every face reads it: the bytes decoded
// (UTF-8, UTF-8 with mark, Windows-1252), words taken as codes, and the layout chosen from
// what the user named.
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

enum class DelimitedForm { kCsv, kTsv, kLong };

// How the user gave a table's form: named (an option, a menu) or seen from the file's name.
// A named long table is long, a named CSV or TSV wide; otherwise a long table's column option
// makes it long, and without one the header decides.
TableLayout ChosenTableLayout(bool longNamed, bool wideNamed, const TableOptions& options);

// `options` carry the id and column choices, the limits and a code book; the layout follows
// ChosenTableLayout, the separator the form unless the header line shows another.
TableReading ReadDelimitedTable(std::string_view bytes, DelimitedForm form, bool formNamed,
                                TableOptions options);

}  // namespace ratemark
