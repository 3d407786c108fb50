#pragma once
// The reports that earlier Computes put below the data in the editor's text: a new Compute
// replaces them, so that the first figures under the data are always this run's.
#include <optional>

#include <QList>
#include <QString>

namespace ratemark {

struct TextSpan {
    qsizetype start = 0;  // the line end before the report's first "Codierer: " line
    qsizetype end = 0;    // just after the report's last character
};

// Every report in `text` after its first line, in text order. A report is recognised by its
// header ("Codierer: <name>" lines, then "Anzahl Codierer: <n>" and "Anzahl Datenzeilen: <n>"
// as far as the run got) and reaches to its closing reference line (with the blank line
// after it) or, lacking one, to the next report or the end of the text. Anything else, such
// as notes the user typed after the data, is not part of a report.
QList<TextSpan> FindReports(const QString& text);

// The heading line of the pair block at `index` (in the report's loop order) of the first report
// below the data, whose report has `count` pair blocks. A shortened report counts its blocks
// from the beginning before its gap and from the end after it; none for a block in the gap.
std::optional<TextSpan> PairBlockHeading(const QString& text, int index, int count);

// `text` with `report` in place of its earlier reports: where the first of them stood, the
// others removed, everything else kept. Without an earlier report, `report` goes at the end.
QString WithReplacedReports(const QString& text, const QString& report);

}  // namespace ratemark
