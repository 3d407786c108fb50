#pragma once
// Figures as the desktop writes them: a "." as decimal point whatever the locale, and the
// further fields of a figure (standard error, z, p, p_o, p_e, F) in German words.
#include <optional>

#include <QString>

#include "agreement/figure.h"

namespace ratemark {

QString FormatFigure(double value);     // all digits: "0.619048"
QString FormatCellValue(double value);  // two decimals, for a cell: "0.62"
QString FormatPValue(double p);         // "0.042", "< 0.001"

// The distribution a p-value comes from, in words: "Student-t, n − 1 Freiheitsgrade".
QString GermanPMethod(const std::string& method);

// The figure's fields beyond estimate and interval, one "name = value" each, joined by "; ";
// an F test where `f` is given. Says why an interval or test is missing, where the figure does.
QString FigureDetails(const agreement::Figure& figure, std::optional<double> f = std::nullopt,
                      std::optional<int64_t> df1 = std::nullopt, std::optional<int64_t> df2 = std::nullopt);

}  // namespace ratemark
