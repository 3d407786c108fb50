#pragma once
// The heat map's colours: a diverging scale over kappa from -1 to 1, red below chance, nearly
// white at chance (0), blue above it; undefined figures in a grey that no kappa has.
#include <QColor>

namespace ratemark {

inline constexpr double kScaleLow = -1.0;
inline constexpr double kScaleHigh = 1.0;

// The colour of a kappa; values outside [-1, 1] take the colour of the nearer end.
QColor KappaColour(double kappa);
// Black or white, whichever reads better on `background`.
QColor TextColourOn(const QColor& background);
// A figure that is not defined, and a coder's own cell on the diagonal.
QColor UndefinedColour();
QColor DiagonalColour();

}  // namespace ratemark
