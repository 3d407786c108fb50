#pragma once
// The report's number forms. The decimal point is "." whatever the process locale:
// integers go through std::to_chars, fractions through the decimal text; neither looks at
// the locale.
#include <cstdint>
#include <string>

namespace ratemark {

// A 32-bit integer as the stream writes it: plain decimal, no fill.
void AppendInteger(std::string& out, int32_t value);
// A table cell: right-aligned in 4 characters; a value of 4 or more characters is written
// in full after one blank, so that it never runs into the value before it.
void AppendIntegerField(std::string& out, int32_t value);
// The stream's default float form, printf's "%g": 6 significant digits, trailing zeros
// dropped, exponent form below 1e-4 and from 1e6 on; nan and inf as glibc writes them.
void AppendGeneral(std::string& out, double value);
// printf's "%.<decimals>f" right-aligned in at least `width` characters ("%f", "%4.2f").
void AppendFixed(std::string& out, double value, int decimals, int width = 0);

}  // namespace ratemark
