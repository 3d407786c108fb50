/*
 * Records what a result was computed from, namely data file, time, version and settings, and
 * writes that record into the outputs. StampNow makes the stamp; StampLine words it in German for
 * the reader, while JsonWithStamp and CsvWithStamp insert it into text that is already finished.
 * Both find their place by the text's opening, and return it unchanged when the opening is not as
 * expected. The CSV takes its items from Items but the JSON builds its own object, so a new item
 * has to be added in both.
 */
#include "study_stamp.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "output/figure_catalogue.h"
#include "ratemark_version.h"
#include "text/decimal_text.h"

#include <QStringList>

namespace ratemark {
namespace {

// Whole seconds, without fractions; StampNow cuts the time to match.
QString Iso(const QDateTime& time) { return time.toString(Qt::ISODate); }

// The weighting schemes' names, as the command line's --weights takes them.
std::vector<std::string> WeightNames(const agreement::AnalysisOptions& options) {
    std::vector<std::string> names;
    for (const agreement::WeightScheme scheme : options.weights) names.emplace_back(agreement::WeightSchemeName(scheme));
    return names;
}

// The items of a stamp, as the JSON and CSV name them; the weights only where the run had some.
std::vector<std::pair<std::string, std::string>> Items(const StudyStamp& stamp) {
    // The order here is the order of the rows in the CSV.
    std::vector<std::pair<std::string, std::string>> items = {
        {"data_file", stamp.dataFile.toStdString()},
        {"computed_at", Iso(stamp.computedAt).toStdString()},
        {"ratemark_version", stamp.version.toStdString()},
        {"metric", std::string(agreement::MetricName(stamp.options.metric))},
        {"bootstrap_replicates", std::to_string(stamp.options.bootstrapReplicates)},
        {"seed", std::to_string(stamp.options.seed)},
        {"confidence", ShortestText(stamp.options.confidence)}};
    std::string weights;
    // Several names become one value parted by commas, which CsvField then has to quote.
    for (const std::string& name : WeightNames(stamp.options)) weights += (weights.empty() ? "" : ",") + name;
    if (!weights.empty()) items.emplace_back("weights", weights);
    if (!stamp.weightMatrixFile.isEmpty()) items.emplace_back("weight_matrix_file", stamp.weightMatrixFile.toStdString());
    return items;
}

// A CSV field, quoted where it must be.
std::string CsvField(const std::string& text) {
    // Commas, quotes and line ends force quoting, and inner quotes are doubled: a"b,c becomes
    // "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

bool StudyStamp::operator==(const StudyStamp& other) const {
    const auto same = [](const agreement::AnalysisOptions& a, const agreement::AnalysisOptions& b) {
        // Compares the settings one by one, so a setting added to the stamp's record must be added
        // here too, or stamps that differ in it count as equal.
        return a.metric == b.metric && a.bootstrapReplicates == b.bootstrapReplicates && a.seed == b.seed &&
               a.confidence == b.confidence && a.weights == b.weights;
    };
    return weightMatrixFile == other.weightMatrixFile && dataFile == other.dataFile && computedAt == other.computedAt && version == other.version &&
           same(options, other.options);
}

// The weight matrix's file name is not set here; a caller that used one has to fill it in
// afterwards.
StudyStamp StampNow(const QString& dataFile, const agreement::AnalysisOptions& options) {
    StudyStamp stamp{dataFile, QDateTime::currentDateTime(), QStringLiteral(RATEMARK_VERSION), options};
    // Drops the milliseconds. Iso does not write them, so a stamp rebuilt from its written time
    // would otherwise differ from this one under operator==.
    stamp.computedAt.setTime(QTime(stamp.computedAt.time().hour(), stamp.computedAt.time().minute(),
                                   stamp.computedAt.time().second()));
    return stamp;
}

QString GermanMetricName(agreement::AlphaMetric metric) {
    switch (metric) {
    case agreement::AlphaMetric::kNominal: return QStringLiteral("nominal");
    case agreement::AlphaMetric::kOrdinal: return QStringLiteral("ordinal");
    case agreement::AlphaMetric::kInterval: return QStringLiteral("intervall");
    case agreement::AlphaMetric::kRatio: return QStringLiteral("verhältnis");
    }
    return {};
}

QString StampLine(const StudyStamp& stamp) {
    const agreement::AnalysisOptions& options = stamp.options;
    const QString bootstrap = options.bootstrapReplicates == 0
                                  ? QStringLiteral("kein Bootstrap")
                                  : QStringLiteral("%1 Bootstrap-Replikationen").arg(options.bootstrapReplicates);
    // All seven values go in with one arg call, which replaces the markers in a single pass; with
    // chained calls, a "%2" in the file name would be taken for a marker. Hence the numbers are
    // turned into strings first.
    QString line = QStringLiteral("%1, berechnet am %2, Ratemark %3; alpha %4, %5, Startwert %6, Konfidenz %7")
                       .arg(stamp.dataFile, stamp.computedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), stamp.version,
                            GermanMetricName(options.metric), bootstrap, QString::number(options.seed),
                            QString::fromStdString(ShortestText(options.confidence)));
    QStringList weights;
    for (const agreement::WeightScheme scheme : options.weights) {
        const std::string_view german = WeightSchemeGerman(scheme);
        // A custom scheme is shown by its matrix file when that is known, otherwise by its German
        // name like the rest.
        weights.append(scheme == agreement::WeightScheme::kCustom && !stamp.weightMatrixFile.isEmpty()
                           ? QStringLiteral("eigene Matrix „%1“").arg(stamp.weightMatrixFile)
                           : QString::fromUtf8(german.data(), static_cast<qsizetype>(german.size())));
    }
    if (!weights.isEmpty()) line += QStringLiteral("; Gewichte: ") + weights.join(QStringLiteral(", "));
    return line;
}

// Inserts the stamp as text instead of parsing the JSON, so the writer's own layout and number
// formats stay untouched. The object must already have at least one member, because a comma
// follows the inserted source.
std::string JsonWithStamp(const std::string& json, const StudyStamp& stamp) {
    nlohmann::ordered_json source = nlohmann::ordered_json::object();
    source["data_file"] = stamp.dataFile.toStdString();
    source["computed_at"] = Iso(stamp.computedAt).toStdString();
    source["ratemark_version"] = stamp.version.toStdString();
    source["settings"] = {{"metric", agreement::MetricName(stamp.options.metric)},
                          {"bootstrap_replicates", stamp.options.bootstrapReplicates},
                          {"seed", stamp.options.seed},
                          {"confidence", stamp.options.confidence}};
    if (!stamp.options.weights.empty()) source["settings"]["weights"] = WeightNames(stamp.options);
    if (!stamp.weightMatrixFile.isEmpty()) source["settings"]["weight_matrix_file"] = stamp.weightMatrixFile.toStdString();
    // The writer opens its object with "{\n"; the source goes first inside it.
    const std::string opening = "{\n";
    if (json.compare(0, opening.size(), opening) != 0) return json;
    // Bytes that are not valid UTF-8, say in a file name, are replaced; the default handler would
    // throw.
    std::string text = source.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string indented;
    for (const char c : text) {
        indented += c;
        // The source sits one level deep, so its lines move in by two more blanks. Line ends
        // within values are escaped by dump and are not affected.
        if (c == '\n') indented += "  ";
    }
    return opening + "  \"source\": " + indented + ",\n" + json.substr(opening.size());
}

// Puts one row per item between the header line and the first data row.
std::string CsvWithStamp(const std::string& csv, const StudyStamp& stamp) {
    const size_t headerEnd = csv.find('\n');
    if (headerEnd == std::string::npos) return csv;
    std::string rows;
    // "source" stands in the first column, the item in the fourth and its value in the last. The
    // commas between them stand for empty columns and must be adjusted whenever the header gains
    // or loses one. Item names need no quoting, but values may.
    for (const auto& [item, value] : Items(stamp)) rows += "source,,," + item + ",,,,,,,,,,," + CsvField(value) + '\n';
    return csv.substr(0, headerEnd + 1) + rows + csv.substr(headerEnd + 1);
}

}  // namespace ratemark
