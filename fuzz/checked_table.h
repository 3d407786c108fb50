#pragma once
// One fuzz input read as a table (CSV, TSV, wide and long), its study computed and written as
// JSON and CSV; the JSON must parse and hold no NaN, the CSV must keep its columns.
#include <string>
#include <string_view>

namespace ratemark::fuzzing {

// What went wrong, or empty when the input passed.
std::string CheckedTable(std::string_view bytes);

}  // namespace ratemark::fuzzing
