#pragma once
// Where a set of figures came from: the data file, when it was computed, the program's version
// and the settings. Every export carries it, so that a figure in a paper can be traced back.
#include <string>

#include <QDateTime>
#include <QString>

#include "agreement/analysis.h"

namespace ratemark {

struct StudyStamp {
    QString dataFile;  // the file's name, or "Unbenannt" for a text never saved
    QDateTime computedAt;
    QString version;  // Ratemark's
    agreement::AnalysisOptions options;
    QString weightMatrixFile{};  // the custom weight matrix's file name, where the run had one

    bool operator==(const StudyStamp& other) const;
};

// The stamp of a Compute starting now over the text of `dataFile`.
StudyStamp StampNow(const QString& dataFile, const agreement::AnalysisOptions& options);

// The metric as the interface names it: nominal, ordinal, intervall, verhältnis.
QString GermanMetricName(agreement::AlphaMetric metric);

// One line for a reader: "daten.txt, berechnet am 2024-05-01 10:00, Ratemark 1.0.0; alpha
// nominal, 10000 Bootstrap-Replikationen, Startwert 1, Konfidenz 0.95".
QString StampLine(const StudyStamp& stamp);

// The JSON of the figures (an object, as the JSON writer makes it) with a "source" object first.
std::string JsonWithStamp(const std::string& json, const StudyStamp& stamp);
// The CSV of the figures with one row of scope "source" per item, after the header; the item
// is in the figure column and its value in the last one.
std::string CsvWithStamp(const std::string& csv, const StudyStamp& stamp);

}  // namespace ratemark
