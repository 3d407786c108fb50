/*
 * Turns numbers into short display strings and strings a figure's optional fields together,
 * leaving out those that hold no value. QString::number ignores the locale, which keeps the
 * decimal point a ".".
 */
#include "figure_text.h"

#include <QStringList>

namespace ratemark {

// Six significant digits, not decimals: 1234567 becomes "1.23457e+06".
QString FormatFigure(double value) { return QString::number(value, 'g', 6); }

QString FormatCellValue(double value) {
    QString text = QString::number(value, 'f', 2);
    // A small negative such as -0.004 rounds to "-0.00"; the sign is dropped.
    if (text == QStringLiteral("-0.00")) text = QStringLiteral("0.00");
    return text;
}

QString FormatPValue(double p) {
    // Three decimals would show 0.0004 as "0.000".
    if (p < 0.001) return QStringLiteral("< 0.001");
    return QString::number(p, 'f', 3);
}

QString GermanPMethod(const std::string& method) {
    if (method == agreement::kStudentTMethod) return QStringLiteral("Student-t, n − 1 Freiheitsgrade");
    if (method == agreement::kNormalMethod) return QStringLiteral("Normalverteilung des z-Werts");
    if (method == agreement::kFMethod) return QStringLiteral("F-Verteilung");
    // An unknown method is shown under its own name.
    return QString::fromStdString(method);
}

QString FigureDetails(const agreement::Figure& figure, std::optional<double> f, std::optional<int64_t> df1,
                      std::optional<int64_t> df2) {
    QStringList parts;
    const auto add = [&parts](const QString& name, const std::optional<double>& value) {
        if (value) parts.append(QStringLiteral("%1 = %2").arg(name, FormatFigure(*value)));
    };
    add(QStringLiteral("Standardfehler"), figure.se);
    add(QStringLiteral("Standardfehler bei Zufall"), figure.se0);
    add(QStringLiteral("z"), figure.z);
    // Needs the value and both degrees of freedom; with one missing the F test is left out.
    if (f && df1 && df2) parts.append(QStringLiteral("F(%1, %2) = %3").arg(*df1).arg(*df2).arg(FormatFigure(*f)));
    if (figure.p) {
        // Uses FormatFigure, so a tiny p keeps its digits here instead of becoming "< 0.001".
        parts.append(QStringLiteral("p = %1 (zweiseitig, %2)").arg(FormatFigure(*figure.p), GermanPMethod(figure.pMethod)));
    }
    add(QStringLiteral("p (Fleiss, z bei Zufall)"), figure.pZ);
    add(QStringLiteral("beobachtete Übereinstimmung p_o"), figure.pa);
    add(QStringLiteral("erwartete Übereinstimmung p_e"), figure.pe);
    // The reason is added only beside an estimate; without one it does not appear in this text.
    if (figure.estimate && !figure.reason.empty()) {
        parts.append(QString::fromStdString(figure.reason.german));
    }
    return parts.join(QStringLiteral("; "));
}

}  // namespace ratemark
