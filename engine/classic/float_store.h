#pragma once
// A float of the report is computed in double and stored rounded to 32 bits, at exactly
// the points where the figures are kept; those roundings decide the last printed digits.

namespace ratemark {

inline float F32(double value) { return static_cast<float>(value); }

}  // namespace ratemark
