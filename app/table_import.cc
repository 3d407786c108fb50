/*
 * Turns a table file's bytes into a study, and a study into the text the editor works on.
 * ReadTableForImport picks the form from the file name, reads, and returns either an error or the
 * ratings with the coder names as found and as shortened. The names the user settles on then go
 * with those ratings to ImportedDataText, which checks them and writes the text. LooksLikeTable
 * stands apart and judges by a file's name and first lines. The functions share no state, and a
 * failure comes back as German text in the result.
 */
#include "table_import.h"

#include <algorithm>
#include <limits>
#include <string>

#include <QFile>
#include <QFileInfo>

#include "coder_name_shortening.h"
#include "input/data_text_writer.h"
#include "input/sheet_choice.h"
#include "input/table_file.h"
#include "input/table_reader.h"
#include "input/text_encoding.h"

namespace ratemark {

QString ImportFileFilter() {
    return QStringLiteral("Alle Tabellen (*.csv *.tsv *.txt *.sav *.zsav *.por *.dta *.sas7bdat *.xlsx *.ods *.json *.jsonl);;"
                          "Texttabellen (*.csv *.tsv *.txt);;"
                          "SPSS (*.sav *.zsav *.por);;"
                          "Stata (*.dta);;"
                          "SAS (*.sas7bdat);;"
                          "Excel und LibreOffice (*.xlsx *.ods);;"
                          "Label Studio, doccano, Prodigy (*.json *.jsonl);;"
                          "Alle Dateien (*)");
}

TableImport ReadTableForImport(QByteArrayView bytes, const QString& fileName, const ImportChoices& choices) {
    TableImport import;
    TableFileOptions options;
    options.table.preferredSeparator = fileName.endsWith(QStringLiteral(".tsv"), Qt::CaseInsensitive) ? '\t' : ',';
    options.table.limits = ReaderLimits::Classic();
    options.sheet = choices.sheet.toStdString();
    if (!choices.codeBookPath.isEmpty()) {
        CodeBookReading book = ReadCodeBookFile(QFile::encodeName(choices.codeBookPath).toStdString());
        // A code book that cannot be read ends the import before the table is read, so words are
        // not numbered in an order the user did not ask for.
        if (book.error) {
            import.error = QStringLiteral("Codebuch „%1“: %2")
                               .arg(QFileInfo(choices.codeBookPath).fileName(), QString::fromStdString(*book.error));
            return import;
        }
        options.table.codeBook = std::move(book.book);
    }
    const TableFormat format = FormatOfPath(fileName.toStdString()).value_or(TableFormat::kDelimited);
    const std::string_view view(bytes.data(), static_cast<size_t>(bytes.size()));
    TableReading reading = ReadTableBytes(view, format, options);
    // Long names are shortened with the user's consent; the classic counts hold as they are.
    if (!reading.ok() && reading.error->fault == TableFault::kNameTooLong) {
        // Only the limit on name length is lifted; the others still hold. The second reading can
        // therefore fail too, and its fault is then the one reported.
        options.table.limits.maxNameLength = std::numeric_limits<size_t>::max();
        reading = ReadTableBytes(view, format, options);
    }

    // The sheets also where the one read has a fault: another sheet may hold the codes.
    for (const std::string& sheet : reading.sheetNames) import.sheets.append(QString::fromStdString(sheet));
    // A result outside the list leaves the sheet's name empty, as for forms without sheets.
    const int chosen = ChosenSheet(reading.sheetNames, options.sheet);
    if (chosen >= 0 && chosen < import.sheets.size()) import.sheet = import.sheets.at(chosen);
    if (!reading.ok()) {
        import.error = QString::fromStdString(reading.error->message);
        return import;
    }
    import.ratings = std::move(reading.ratings);
    for (const std::string& name : import.ratings.coderNames) import.names.append(QString::fromStdString(name));
    import.shortNames = ShortenedCoderNames(import.names);
    return import;
}

bool LooksLikeTable(QByteArrayView bytes, const QString& fileName) {
    if (FormatOfPath(fileName.toStdString())) return true;
    for (const char* extension : {".csv", ".tsv"}) {
        if (fileName.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return true;
    }
    // Only the first 64 KB are decoded, which keeps the check quick on a large file.
    const QString text = QString::fromStdString(
        DecodeText(std::string_view(bytes.data(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), 64 * 1024)))).utf8);
    int linesSeen = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        // Names and codes are words between blanks; a report appended later has commas, but
        // never in its data's first lines.
        if (linesSeen < 2 && (trimmed.contains(u',') || trimmed.contains(u';'))) return true;
        // The tab test needs the untrimmed line, because trimming would remove the very tab that
        // marks an empty first or last cell. Only the "\r" of a Windows line end goes, or
        // "3<tab>\r" would not end with a tab. "3<tab><tab>1" makes a table, "3<tab>1" does not.
        const QStringView cells = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (cells.contains(u'\t') && (cells.startsWith(u'\t') || cells.endsWith(u'\t') || cells.contains(u"\t\t"))) {
            return true;
        }
        // Blank lines do not count. After 20 lines with text and no sign of a table, the file
        // passes as a data text.
        if (++linesSeen == 20) break;
    }
    return false;
}

DataTextFromTable ImportedDataText(const Ratings& ratings, const QStringList& names) {
    // One name per coder keeps the indexed writes below within coderNames.
    if (names.size() != ratings.CoderCount()) return {{}, QStringLiteral("Die Zahl der Codierernamen stimmt nicht.")};
    const QString fault = CoderNamesFault(names);
    if (!fault.isEmpty()) return {{}, fault};
    // The new names go into a copy; the caller's study keeps the table's own.
    Ratings renamed = ratings;
    for (qsizetype i = 0; i < names.size(); ++i) renamed.coderNames[static_cast<size_t>(i)] = names.at(i).toStdString();
    const DataTextWriting writing = WriteDataText(renamed);
    if (writing.error) return {{}, QString::fromStdString(*writing.error)};
    return {QString::fromStdString(writing.utf8), {}};
}

}  // namespace ratemark
