#include "overview_from_record.h"

#include "output/figure_catalogue.h"

namespace ratemark {
namespace {

using agreement::Figure;

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

StudyFigure Study(const OverviewFigure& shown) {
    const Figure& figure = shown.figure;
    StudyFigure study{Utf8(shown.german), figure.estimate, std::nullopt, std::nullopt, QString()};
    if (figure.ci) {
        study.low = figure.ci->low;
        study.high = figure.ci->high;
    }
    if (!figure.estimate) study.reason = Utf8(figure.reason.german);
    return study;
}

// The pair's figures that the catalogue marks for the overview; Cohen's kappa also with its
// interval.
PairFigures Pair(const agreement::PairFigures& pair) {
    PairFigures figures;
    const Figure kappa = Presentable(pair.cohenKappa);
    figures.kappa = kappa.estimate;
    if (!figures.kappa) figures.reason = Utf8(kappa.reason.german);
    figures.details.append({QStringLiteral("Einheiten, beide codiert"), static_cast<double>(pair.table.units)});
    for (const PairFigureEntry& entry : PairFigureCatalogue()) {
        if (!entry.inOverview) continue;
        const Figure figure = Presentable(entry.figure(pair));
        const QString label = Utf8(std::string(entry.german));
        figures.details.append({label, figure.estimate});
        if (entry.id == "cohen_kappa") {
            figures.details.append({label + QStringLiteral(", KI unten"),
                                    figure.ci ? std::optional<double>(figure.ci->low) : std::nullopt});
            figures.details.append({label + QStringLiteral(", KI oben"),
                                    figure.ci ? std::optional<double>(figure.ci->high) : std::nullopt});
        }
    }
    return figures;
}

}  // namespace

OverviewFigures OverviewFromRecord(std::shared_ptr<const agreement::AnalysisRecord> record) {
    OverviewFigures figures;
    QStringList names;
    for (const std::string& name : record->coderNames) names.append(Utf8(name));
    figures.SetCoders(names);
    for (const OverviewFigure& shown : OverviewStudyFigures(*record)) figures.study.append(Study(shown));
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
