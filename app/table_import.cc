#include "table_import.h"

#include <algorithm>
#include <limits>
#include <string>

#include "coder_name_shortening.h"
#include "input/data_text_writer.h"
#include "input/table_reader.h"
#include "input/text_encoding.h"

namespace ratemark {

TableImport ReadTableForImport(QByteArrayView bytes, const QString& fileName) {
    TableOptions options;
    options.preferredSeparator = fileName.endsWith(QStringLiteral(".tsv"), Qt::CaseInsensitive) ? '\t' : ',';
    options.limits = ReaderLimits::Classic();
    const std::string text = DecodeText(std::string_view(bytes.data(), static_cast<size_t>(bytes.size()))).utf8;
    TableReading reading = ReadTable(text, options);
    // Long names are shortened with the user's consent; the classic counts hold as they are.
    if (!reading.ok() && reading.error->fault == TableFault::kNameTooLong) {
        options.limits.maxNameLength = std::numeric_limits<size_t>::max();
        reading = ReadTable(text, options);
    }

    TableImport import;
    if (!reading.ok()) {
        import.error = QString::fromStdString(reading.error->message);
        return import;
    }
    import.ratings = reading.ratings;
    for (const std::string& name : import.ratings.coderNames) import.names.append(QString::fromStdString(name));
    import.shortNames = ShortenedCoderNames(import.names);
    return import;
}

bool LooksLikeTable(QByteArrayView bytes, const QString& fileName) {
    for (const char* extension : {".csv", ".tsv"}) {
        if (fileName.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return true;
    }
    const QString text = QString::fromStdString(
        DecodeText(std::string_view(bytes.data(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), 64 * 1024)))).utf8);
    int linesSeen = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        // Names and codes are words between blanks; a report appended later has commas, but
        // never in its data's first lines.
        if (linesSeen < 2 && (trimmed.contains(u',') || trimmed.contains(u';'))) return true;
        const QStringView cells = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (cells.contains(u'\t') && (cells.startsWith(u'\t') || cells.endsWith(u'\t') || cells.contains(u"\t\t"))) {
            return true;
        }
        if (++linesSeen == 20) break;
    }
    return false;
}

DataTextFromTable ImportedDataText(const Ratings& ratings, const QStringList& names) {
    if (names.size() != ratings.CoderCount()) return {{}, QStringLiteral("Die Zahl der Codierernamen stimmt nicht.")};
    const QString fault = CoderNamesFault(names);
    if (!fault.isEmpty()) return {{}, fault};
    Ratings renamed = ratings;
    for (qsizetype i = 0; i < names.size(); ++i) renamed.coderNames[static_cast<size_t>(i)] = names.at(i).toStdString();
    const DataTextWriting writing = WriteDataText(renamed);
    if (writing.error) return {{}, QString::fromStdString(*writing.error)};
    return {QString::fromStdString(writing.utf8), {}};
}

}  // namespace ratemark
