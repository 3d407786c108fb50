#pragma once
// "Importieren...": a CSV, TSV or long table turned into a data text for the editor, each code
// where it stood and a missing one as 999.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "ratings.h"

namespace ratemark {

struct TableImport {
    QString error;            // German, naming line, column and value; empty when read
    Ratings ratings;          // the table's study under the classic limits, names of any length
    QStringList names;        // the coder names as the table has them
    QStringList shortNames;   // names fit for the data text; where they differ the user must see
};

// Reads a table file's bytes (UTF-8, UTF-8 with mark or Windows-1252). A name ending in .tsv
// prefers the tab where the header line does not decide the separator; the header decides
// between a wide and a long table.
TableImport ReadTableForImport(QByteArrayView bytes, const QString& fileName);

// Whether a file is a table to import rather than a data text to open: named .csv or .tsv, or
// its first lines separate their cells by commas or semicolons (a data text never does), or by
// tabs with a cell left empty.
bool LooksLikeTable(QByteArrayView bytes, const QString& fileName);

struct DataTextFromTable {
    QString text;   // the data text, "\n" line ends
    QString error;  // German, why the data text cannot hold the study; empty on success
};

// The study as a data text headed by `names` (one per coder, as the user accepted them).
DataTextFromTable ImportedDataText(const Ratings& ratings, const QStringList& names);

}  // namespace ratemark
