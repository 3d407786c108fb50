/*
 * Prepares a report file for the editor. A report within the limit is decoded whole; a longer one
 * is cut to whole lines from its beginning and end, with a note between them giving the omitted
 * size and the full path.
 */
#include "report_display.h"

#include <QFile>
#include <QFileInfo>

#include "document_codec.h"

namespace ratemark {
namespace {

QString Megabytes(qint64 bytes) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    // Rounds up, so a single byte already reads as 1 MB.
    return QString::number((bytes + kMegabyte - 1) / kMegabyte);
}

// The beginning of the report up to its last line end within `size` bytes.
QByteArray HeadLines(QIODevice& file, qint64 size) {
    QByteArray head = file.read(size);
    const qsizetype lastLineEnd = head.lastIndexOf('\n');
    // Without any line end in the range, the head stays cut in mid-line.
    if (lastLineEnd >= 0) head.truncate(lastLineEnd + 1);
    return head;
}

// The end of the report from its first line start within the last `size` bytes.
QByteArray TailLines(QIODevice& file, qint64 size) {
    // Needs size to be no more than the file's; the caller ensures this by coming here only when
    // the file exceeds the limit.
    if (!file.seek(file.size() - size)) return {};
    QByteArray tail = file.read(size);
    const qsizetype firstLineEnd = tail.indexOf('\n');
    if (firstLineEnd >= 0) tail.remove(0, firstLineEnd + 1);
    return tail;
}

}  // namespace

ReportForDisplay ReadReportForDisplay(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ReadReportForDisplay(file, path, limit);
}

ReportForDisplay ReadReportForDisplay(QIODevice& file, const QString& path, qint64 limit) {
    ReportForDisplay report;
    // The device may stand anywhere when it is passed in, and readAll and HeadLines read from the
    // current position.
    if (!file.seek(0)) return report;
    report.readable = true;
    report.fileSize = file.size();
    if (report.fileSize <= limit) {
        report.text = NormaliseLineEnds(DecodeWindows1252(file.readAll()));
        return report;
    }
    report.shortened = true;
    const QByteArray head = HeadLines(file, limit / 2);
    const QByteArray tail = TailLines(file, limit / 2);
    // Counts the partial lines trimmed at both cuts as well: 25 MB with a limit of 10 MB leaves
    // slightly over 15 MB, shown as 16.
    const qint64 left = report.fileSize - head.size() - tail.size();
    const QString gap =
        QStringLiteral("\n%1%2 MB des Berichts. Vollständig steht er in %3 ...]\n\n")
            .arg(QString::fromUtf16(kReportGapStart), Megabytes(left), QFileInfo(path).absoluteFilePath());
    report.text = NormaliseLineEnds(DecodeWindows1252(head) + gap + DecodeWindows1252(tail));
    return report;
}

QString ShortenedReportMessage(const QString& path, qint64 fileSize, qint64 limit) {
    return QStringLiteral(
               "Der Bericht ist %1 MB groß, zu groß für den Editor (höchstens %2 MB). "
               "Der Editor zeigt seinen Anfang und sein Ende; vollständig steht er in „%3“.")
        .arg(Megabytes(fileSize), Megabytes(limit), QFileInfo(path).absoluteFilePath());
}

}  // namespace ratemark
