#include "analysis_settings.h"

#include <string>

#include <QSettings>
#include <QString>

namespace ratemark {
namespace {

// Under the group "analysis" of the program's settings.
const QString kMetricKey = QStringLiteral("analysis/metric");
const QString kReplicatesKey = QStringLiteral("analysis/bootstrapReplicates");
const QString kConfidenceKey = QStringLiteral("analysis/confidence");
const QString kSeedKey = QStringLiteral("analysis/seed");

}  // namespace

agreement::AnalysisOptions CurrentAnalysisOptions(const QSettings& settings) {
    agreement::AnalysisOptions options;
    const std::string metric = settings.value(kMetricKey).toString().toStdString();
    if (const auto parsed = agreement::ParseMetric(metric)) options.metric = *parsed;

    bool ok = false;
    const qlonglong replicates = settings.value(kReplicatesKey).toLongLong(&ok);
    if (ok && replicates >= 0 && replicates <= kMaxBootstrapReplicates) options.bootstrapReplicates = replicates;

    // Stored as text with a "." whatever the locale; a confidence is strictly between 0 and 1.
    const double confidence = settings.value(kConfidenceKey).toString().toDouble(&ok);
    if (ok && confidence > 0.0 && confidence < 1.0) options.confidence = confidence;

    const qulonglong seed = settings.value(kSeedKey).toString().toULongLong(&ok);
    if (ok) options.seed = seed;
    return options;
}

void StoreAnalysisOptions(QSettings& settings, const agreement::AnalysisOptions& options) {
    settings.setValue(kMetricKey, QString::fromLatin1(agreement::MetricName(options.metric)));
    settings.setValue(kReplicatesKey, static_cast<qlonglong>(options.bootstrapReplicates));
    settings.setValue(kConfidenceKey, QString::number(options.confidence, 'g', 17));
    settings.setValue(kSeedKey, QString::number(options.seed));
}

}  // namespace ratemark
