/*
 * Translates between QSettings and the engine's AnalysisOptions. Reading starts from default
 * options and overwrites a field only when the stored value parses and is in range; writing uses
 * forms that the reader parses back. The path of the weight matrix and the language of the methods
 * text have their own pairs of functions. The matrix itself is not kept in the settings:
 * ReadWeightMatrixFile() fetches its text, and it needs options whose weights are already filled.
 */
#include "analysis_settings.h"

#include <algorithm>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace ratemark {
namespace {

// Under the group "analysis" of the program's settings.
const QString kMetricKey = QStringLiteral("analysis/metric");
// Changing a key makes values stored under the old one read as missing, so the defaults come back.
const QString kReplicatesKey = QStringLiteral("analysis/bootstrapReplicates");
const QString kConfidenceKey = QStringLiteral("analysis/confidence");
const QString kSeedKey = QStringLiteral("analysis/seed");
const QString kWeightsKey = QStringLiteral("analysis/weights");
const QString kWeightMatrixKey = QStringLiteral("analysis/weightMatrixFile");
const QString kMethodsLanguageKey = QStringLiteral("analysis/methodsLanguage");
// A weight matrix is q × q numbers; a file far beyond any study's codes is not one.
constexpr qint64 kLargestWeightMatrixFile = qint64{16} << 20;

}  // namespace

agreement::AnalysisOptions CurrentAnalysisOptions(const QSettings& settings) {
    agreement::AnalysisOptions options;
    const std::string metric = settings.value(kMetricKey).toString().toStdString();
    if (const auto parsed = agreement::ParseMetric(metric)) options.metric = *parsed;

    // A missing or non-numeric value sets ok to false and the default stays; 0 is accepted, and
    // 1000000 is the last value taken.
    bool ok = false;
    const qlonglong replicates = settings.value(kReplicatesKey).toLongLong(&ok);
    if (ok && replicates >= 0 && replicates <= kMaxBootstrapReplicates) options.bootstrapReplicates = replicates;

    // Stored as text with a "." whatever the locale; a confidence is strictly between 0 and 1.
    const double confidence = settings.value(kConfidenceKey).toString().toDouble(&ok);
    if (ok && confidence > 0.0 && confidence < 1.0) options.confidence = confidence;

    // Read as unsigned 64-bit: 18446744073709551615 still fits, one more sets ok to false and
    // leaves the default seed.
    const qulonglong seed = settings.value(kSeedKey).toString().toULongLong(&ok);
    if (ok) options.seed = seed;

    // By name, comma-separated; an unknown or repeated name is left out.
    // A settings file written by hand reads "a,b" as a list, the program's own as one text.
    const QString names = settings.value(kWeightsKey).toStringList().join(u',');
    for (const QString& name : names.split(u',', Qt::SkipEmptyParts)) {
        const auto scheme = agreement::ParseWeightScheme(name.trimmed().toStdString());
        // The first occurrence wins, so the schemes keep the order of the stored names.
        if (scheme && std::find(options.weights.begin(), options.weights.end(), *scheme) == options.weights.end()) {
            options.weights.push_back(*scheme);
        }
    }
    return options;
}

void StoreAnalysisOptions(QSettings& settings, const agreement::AnalysisOptions& options) {
    // Stored by name, not by enum number, so that reordering the enum does not change what a
    // settings file means.
    settings.setValue(kMetricKey, QString::fromLatin1(agreement::MetricName(options.metric)));
    settings.setValue(kReplicatesKey, static_cast<qlonglong>(options.bootstrapReplicates));
    // 17 significant digits bring back the very same double, and QString::number() writes a "." in
    // every locale, as the reader expects.
    settings.setValue(kConfidenceKey, QString::number(options.confidence, 'g', 17));
    settings.setValue(kSeedKey, QString::number(options.seed));
    QStringList weights;
    for (const agreement::WeightScheme scheme : options.weights) {
        weights.append(QString::fromLatin1(agreement::WeightSchemeName(scheme)));
    }
    // No schemes give an empty text, which SkipEmptyParts turns back into no names.
    settings.setValue(kWeightsKey, weights.join(u','));
}

QString CurrentWeightMatrixFile(const QSettings& settings) { return settings.value(kWeightMatrixKey).toString(); }

void StoreWeightMatrixFile(QSettings& settings, const QString& path) { settings.setValue(kWeightMatrixKey, path); }

QString ReadWeightMatrixFile(agreement::AnalysisOptions& options, const QString& path) {
    // Without the custom scheme the path does not matter, so a stale or empty one is no error; an
    // empty result means success.
    if (std::find(options.weights.begin(), options.weights.end(), agreement::WeightScheme::kCustom) ==
        options.weights.end()) {
        return {};
    }
    if (path.isEmpty()) return QStringLiteral("Für die eigenen Gewichte ist keine Matrix-Datei gewählt (Einstellungen).");
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    // Checked before opening, so that a huge file is not read into memory. The limit is 16777216
    // bytes, and a file of exactly that size passes. A file that does not exist has size 0 and is
    // reported by open() below.
    if (file.size() > kLargestWeightMatrixFile) {
        return QStringLiteral("Die Gewichtsmatrix „%1“ ist zu groß für eine Matrix der Codes.").arg(name);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Die Gewichtsmatrix „%1“ kann nicht gelesen werden: %2").arg(name, file.errorString());
    }
    const QByteArray text = file.readAll();
    // Copied with its length, so a zero byte does not cut the text short; the bytes are handed on
    // unparsed.
    options.customWeights = std::string(text.constData(), static_cast<size_t>(text.size()));
    return {};
}

MethodsTextLanguage CurrentMethodsLanguage(const QSettings& settings) {
    // The comparison is exact: "EN" reads as German.
    return settings.value(kMethodsLanguageKey).toString() == QStringLiteral("en") ? MethodsTextLanguage::kEnglish
                                                                                 : MethodsTextLanguage::kGerman;
}

void StoreMethodsLanguage(QSettings& settings, MethodsTextLanguage language) {
    settings.setValue(kMethodsLanguageKey,
                      language == MethodsTextLanguage::kEnglish ? QStringLiteral("en") : QStringLiteral("de"));
}

}  // namespace ratemark
