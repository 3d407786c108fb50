#pragma once
// A code as a table cell holds it: a whole 32-bit number, or one of the ways spreadsheets,
// R and Python write "not coded".
#include <cstdint>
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

}  // namespace ratemark
