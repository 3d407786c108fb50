#pragma once
// Numbers as text and text as numbers, with "." whatever the locale and the same digits on
// every target the engine is built for (a C++ library without floating std::to_chars too).
// Each form gives exactly the text std::to_chars / std::from_chars give for it.
#include <optional>
#include <string>
#include <string_view>

namespace ratemark {

// The shortest text that reads back to the same double, fixed or exponent form, whichever is
// shorter (fixed on a tie): std::to_chars(first, last, value).
void AppendShortest(std::string& out, double value);
std::string ShortestText(double value);

// The shortest digits in the layout JSON documents have always had (nlohmann-json's): fixed
// from 1e-4 up to 10^15 with a point always ("1.0", "0.0001", "1500.0", "-0.0"), exponent form
// beyond with at least two exponent digits ("1e-05", "1.5e+16"); "null" for NaN and infinity.
void AppendJsonDecimal(std::string& out, double value);

// `decimals` places after the point, correctly rounded: std::to_chars(…, fixed, decimals).
void AppendFixedDecimals(std::string& out, double value, int decimals);

// `digits` significant digits as printf's "%.<digits>g" (trailing zeros dropped, exponent form
// below 1e-4 and from 10^digits on): std::to_chars(…, general, digits).
void AppendSignificant(std::string& out, double value, int digits);

// "nan", "-nan", "inf" or "-inf" as std::to_chars and glibc's printf spell them (the sign of a
// NaN is its sign bit); false, writing nothing, for a finite value.
bool AppendNonFinite(std::string& out, double value);

// A decimal number as std::from_chars reads it (no blanks, no leading "+", no hex): none
// unless the whole text is one, or when it lies beyond a double's range.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace ratemark
