#pragma once
// The report read back for the editor, shortened when it is too large to show.
#include <QIODevice>
#include <QString>

namespace ratemark {

// An editor holding a few megabytes still opens, scrolls and undoes at once (4 MB take about
// 0.2 s to insert here). A larger report shows its beginning and its end, which holds the
// summary over all pairs; the file keeps the whole report.
inline constexpr qint64 kReportDisplayLimit = 4 * 1024 * 1024;

// The line that stands for the part of a shortened report the editor does not show.
inline constexpr char16_t kReportGapStart[] = u"[... Hier fehlen ";

struct ReportForDisplay {
    bool readable = false;  // false: the report file could not be opened
    QString text;           // line ends as "\n"
    bool shortened = false;
    qint64 fileSize = 0;
};

ReportForDisplay ReadReportForDisplay(const QString& path, qint64 limit = kReportDisplayLimit);

// The same from a report already open for reading (a run's own file); `path` is where the
// whole report is, for the user.
ReportForDisplay ReadReportForDisplay(QIODevice& report, const QString& path, qint64 limit = kReportDisplayLimit);

// The message telling the user that the editor shows only part of the report.
QString ShortenedReportMessage(const QString& path, qint64 fileSize, qint64 limit = kReportDisplayLimit);

}  // namespace ratemark
