#pragma once
// "Importieren...": a table in any form the readers know (CSV, TSV, long table, SPSS, Stata,
// SAS, Excel, OpenDocument, Label Studio, doccano, Prodigy) turned into a data text for the
// editor, each code where it stood, a missing one as 999, words numbered, and the categories'
// labels below the data.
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
    QStringList sheets;       // a workbook's sheets, in its order; empty for other forms
    QString sheet;            // the sheet read
};

// What the user chose for a table beyond its file.
struct ImportChoices {
    QString sheet;         // a workbook's sheet; empty for its first
    QString codeBookPath;  // the categories in order; empty: words numbered in sorted order
};

// The files "Importieren..." offers, for the file dialog: every form, then each on its own.
QString ImportFileFilter();

// Reads a table file's bytes in the form its name's ending says (a delimited text for any
// other ending: UTF-8, UTF-8 with mark or Windows-1252; .tsv prefers the tab where the header
// does not decide). The header decides between a wide and a long table.
TableImport ReadTableForImport(QByteArrayView bytes, const QString& fileName, const ImportChoices& choices = {});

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
