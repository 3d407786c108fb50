#include "overview_from_record.h"

namespace ratemark {
namespace {

using agreement::Figure;

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

StudyFigure Study(const QString& label, const Figure& figure) {
    StudyFigure study{label, figure.estimate, std::nullopt, std::nullopt, QString()};
    if (figure.ci) {
        study.low = figure.ci->low;
        study.high = figure.ci->high;
    }
    if (!figure.estimate) study.reason = Utf8(figure.reason);
    return study;
}

// Alpha with the bootstrap's interval in place of any analytic one.
StudyFigure Alpha(const agreement::AnalysisRecord& record) {
    const agreement::AlphaBootstrap& bootstrap = record.study.bootstrap;
    StudyFigure alpha = Study(QStringLiteral("alpha (Krippendorff, %1)").arg(Utf8(std::string(MetricName(bootstrap.metric)))),
                              record.study.Alpha(bootstrap.metric));
    alpha.low.reset();
    alpha.high.reset();
    if (alpha.estimate && bootstrap.ci) {
        alpha.low = bootstrap.ci->low;
        alpha.high = bootstrap.ci->high;
    }
    return alpha;
}

PairFigures Pair(const agreement::PairFigures& pair) {
    PairFigures figures;
    figures.kappa = pair.cohenKappa.estimate;
    if (!figures.kappa) figures.reason = Utf8(pair.cohenKappa.reason);
    figures.details = {
        {QStringLiteral("Einheiten, beide codiert"), static_cast<double>(pair.table.units)},
        {QStringLiteral("Übereinstimmung"), pair.percentAgreement.estimate},
        {QStringLiteral("kappa (Cohen), KI unten"),
         pair.cohenKappa.ci ? std::optional<double>(pair.cohenKappa.ci->low) : std::nullopt},
        {QStringLiteral("kappa (Cohen), KI oben"),
         pair.cohenKappa.ci ? std::optional<double>(pair.cohenKappa.ci->high) : std::nullopt},
        {QStringLiteral("pi (Scott)"), pair.scottPi.estimate},
        {QStringLiteral("AC1 (Gwet)"), pair.gwetAc1.estimate},
        {QStringLiteral("kappa (Cohen), gemeinsame Kategorien (Bericht)"), pair.cohenKappaCommonCategories.estimate},
    };
    return figures;
}

}  // namespace

OverviewFigures OverviewFromRecord(std::shared_ptr<const agreement::AnalysisRecord> record) {
    OverviewFigures figures;
    QStringList names;
    for (const std::string& name : record->coderNames) names.append(Utf8(name));
    figures.SetCoders(names);
    const agreement::StudyFigures& study = record->study;
    figures.study = {
        Study(QStringLiteral("Prozentuale Übereinstimmung"), study.percentAgreement),
        Alpha(*record),
        Study(QStringLiteral("kappa (Fleiss)"), study.fleissKappa),
        Study(QStringLiteral("AC1 (Gwet)"), study.gwetAc1),
        Study(QStringLiteral("Brennan–Prediger"), study.brennanPrediger),
        Study(QStringLiteral("kappa (Cohen) über alle Paare (Hubert)"), study.hubertCohenKappa),
        Study(QStringLiteral("kappa (Scott) über alle Paare (Hubert)"), study.hubertScottPi),
    };
    for (const agreement::PairFigures& pair : record->pairs) {
        figures.SetPair(pair.firstCoder, pair.secondCoder, Pair(pair));
    }
    for (const agreement::CoderFigures& coder : record->coders) {
        figures.coderMeans[coder.coder] = coder.meanCohenKappa.estimate;
    }
    figures.record = std::move(record);
    return figures;
}

}  // namespace ratemark
