#include "report_in_text.h"

#include "report_display.h"

namespace ratemark {
namespace {

const QString kCoderLine = QStringLiteral("\nCodierer: ");
const QString kCoderCountLine = QStringLiteral("\nAnzahl Codierer: ");
const QString kRowCountLine = QStringLiteral("\nAnzahl Datenzeilen: ");
const QString kReferenceLine =
    QStringLiteral("\n\nFormeln in Hubert, L. (1977): Kappa revisited, Psychological Bulletin 84:289-297");
const QString kAfterReferenceLine = QStringLiteral("\n ");

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// The end of the word starting at `pos` (a name or a count), or `pos` when there is none.
qsizetype WordEnd(const QString& text, qsizetype pos) {
    while (pos < text.size() && !IsBlank(text.at(pos))) ++pos;
    return pos;
}

bool IsLineEnd(const QString& text, qsizetype pos) { return pos == text.size() || text.at(pos) == u'\n'; }

// The end of a "\n<label><word>" line starting at `pos` that ends in a line end or the text's
// end, or -1 when the text there is not such a line.
qsizetype LabelledLineEnd(const QString& text, qsizetype pos, const QString& label) {
    if (!QStringView(text).mid(pos).startsWith(label)) return -1;
    const qsizetype wordStart = pos + label.size();
    const qsizetype wordEnd = WordEnd(text, wordStart);
    if (wordEnd == wordStart) return -1;
    return wordEnd;
}

// The next report header at or after `from`: the line end before a "Codierer: <name>" line.
qsizetype NextReportStart(const QString& text, qsizetype from) {
    for (qsizetype pos = text.indexOf(kCoderLine, from); pos >= 0; pos = text.indexOf(kCoderLine, pos + 1)) {
        const qsizetype end = LabelledLineEnd(text, pos, kCoderLine);
        if (end >= 0 && IsLineEnd(text, end)) return pos;
    }
    return -1;
}

// The end of the report whose header starts at `start`.
qsizetype ReportEnd(const QString& text, qsizetype start) {
    qsizetype pos = start;
    for (qsizetype end; (end = LabelledLineEnd(text, pos, kCoderLine)) >= 0 && IsLineEnd(text, end);) pos = end;
    // The reader ends its coder count with a line end of its own.
    const qsizetype countEnd = LabelledLineEnd(text, pos, kCoderCountLine);
    if (countEnd < 0 || countEnd == text.size() || text.at(countEnd) != u'\n') return pos;
    pos = countEnd + 1;
    const qsizetype rowsEnd = LabelledLineEnd(text, pos, kRowCountLine);
    if (rowsEnd < 0) return pos;
    // The row count is followed by three blanks, then the pairs or the reference line.
    pos = rowsEnd;
    while (pos < text.size() && text.at(pos) == u' ') ++pos;
    if (!IsLineEnd(text, pos)) return rowsEnd;
    const qsizetype next = NextReportStart(text, pos);
    const qsizetype reference = text.indexOf(kReferenceLine, pos);
    if (reference >= 0 && (next < 0 || reference < next)) {
        qsizetype end = reference + kReferenceLine.size();
        if (QStringView(text).mid(end).startsWith(kAfterReferenceLine)) end += kAfterReferenceLine.size();
        return end;
    }
    return next >= 0 ? next : text.size();
}

}  // namespace

QList<TextSpan> FindReports(const QString& text) {
    QList<TextSpan> reports;
    // The first line holds the coder names of the data, never a report.
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    if (firstLineEnd < 0) return reports;
    for (qsizetype start = NextReportStart(text, firstLineEnd); start >= 0;) {
        const qsizetype end = ReportEnd(text, start);
        reports.append({start, end});
        start = NextReportStart(text, end);
    }
    return reports;
}

std::optional<TextSpan> PairBlockHeading(const QString& text, int index, int count) {
    const QList<TextSpan> reports = FindReports(text);
    if (reports.isEmpty() || index < 0 || index >= count) return std::nullopt;
    const TextSpan report = reports.constFirst();
    // Every block starts with a line "=== Paar <column coder> (Spalten), <row coder> (Zeilen) ===".
    const QString headingStart = QStringLiteral("\n=== Paar ");
    const QString gapStart = u'\n' + QString::fromUtf16(kReportGapStart);
    const qsizetype gap = text.indexOf(gapStart, report.start);
    const bool shortened = gap >= 0 && gap < report.end;
    QList<qsizetype> before;
    QList<qsizetype> after;
    for (qsizetype pos = text.indexOf(headingStart, report.start); pos >= 0 && pos < report.end;
         pos = text.indexOf(headingStart, pos + 1)) {
        (shortened && pos > gap ? after : before).append(pos + 1);
    }
    qsizetype start = -1;
    if (index < before.size()) {
        start = before.at(index);
    } else if (shortened && index >= count - after.size()) {
        start = after.at(index - (count - after.size()));
    }
    if (start < 0) return std::nullopt;
    const qsizetype lineEnd = text.indexOf(u'\n', start);
    return TextSpan{start, lineEnd < 0 ? text.size() : lineEnd};
}

QString WithReplacedReports(const QString& text, const QString& report) {
    const QList<TextSpan> earlier = FindReports(text);
    if (earlier.isEmpty()) return text + report;
    QString result = text.left(earlier.constFirst().start) + report;
    for (qsizetype i = 0; i < earlier.size(); ++i) {
        const qsizetype keptEnd = i + 1 < earlier.size() ? earlier.at(i + 1).start : text.size();
        result += QStringView(text).mid(earlier.at(i).end, keptEnd - earlier.at(i).end);
    }
    return result;
}

}  // namespace ratemark
