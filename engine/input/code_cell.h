#pragma once
// A code as a table cell holds it: a whole 32-bit number, or one of the ways spreadsheets,
// R and Python write "not coded".
#include <cstdint>
#include <string>
#include <string_view>

namespace ratemark {

enum class CodeCellKind { kCode, kMissing, kNotInteger, kOutOfRange };

struct CodeCell {
    CodeCellKind kind = CodeCellKind::kNotInteger;
    int32_t code = 0;  // kMissingCode when missing
};

// Empty, "NA", "." and 999 are missing. A number is an optional sign and decimal digits,
// optionally followed by a point and zeros only ("2.0", as Python writes a column that
// holds a missing value); 1.5, 1e3, 0x10 and words are not codes.
CodeCell ReadCodeCell(std::string_view cell);

// A number as spreadsheets and statistics files store it (a double), as a code cell's text:
// whole numbers as digits ("2" for 2.0 and for "2.0000"), others in their shortest form, so
// that 2.5 is named as such in a message.
std::string CodeTextOf(double number);
// The same from a stored decimal text ("2", "2.0", "1E+3"); text that is no number stays.
std::string CodeTextOfStored(std::string_view stored);

}  // namespace ratemark
