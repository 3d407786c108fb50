#pragma once
// One reading of any bytes as a table file, checked for what must hold whatever they are: a
// study of the size it claims, or one message in UTF-8 without line breaks.
#include <string>
#include <string_view>

namespace ratemark::fuzzing {

// The first byte chooses the form (xlsx, ods, Label Studio, doccano, Prodigy, sav, por, dta,
// sas7bdat, delimited text), the rest is the file. Returns what went wrong, or "".
std::string CheckedTableRead(std::string_view input);

}  // namespace ratemark::fuzzing
