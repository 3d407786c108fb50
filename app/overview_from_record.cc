/*
 * Turns an analysis record into the figures the overview displays, and later swaps the measure
 * shown on the heat map. OverviewFromRecord builds everything once, with Cohen's kappa in the
 * cells, and keeps the record inside the result. PairMeasureChoices lists the measures that can be
 * shown, each as a position in a catalogue plus a weighting block. ShowPairMeasure takes such a
 * choice and refills cells, means and legend from the kept record, so switching needs no new
 * computation.
 */
#include "overview_from_record.h"

#include "figure_text.h"
#include "output/figure_catalogue.h"
#include "study_stamp.h"

namespace ratemark {
namespace {

using agreement::Figure;

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

StudyFigure Study(const OverviewFigure& shown) {
    const Figure& figure = shown.figure;
    StudyFigure study{Utf8(shown.german), figure.estimate, std::nullopt, std::nullopt, QString()};
    if (figure.ci) {
        study.low = figure.ci->low;
        study.high = figure.ci->high;
    }
    // An estimate and a reason exclude each other here: the reason is filled in only where there
    // is no estimate, and the p value is dropped in that case too.
    if (!figure.estimate) study.reason = Utf8(figure.reason.german);
    study.p = figure.estimate ? figure.p : std::nullopt;
    study.section = Utf8(shown.section);
    // The F value and its two degrees of freedom sit in the ICC entry and not in the figure, so
    // they are handed over separately when there is one.
    study.details = shown.icc != nullptr ? FigureDetails(figure, shown.icc->f, shown.icc->df1, shown.icc->df2)
                                         : FigureDetails(figure);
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
        const QString label = Utf8(entry.german);
        figures.details.append({label, figure.estimate});
        // Both interval rows are added even when there is no interval; their values are then
        // empty, so the list of details has the same rows for each pair.
        if (entry.id == "cohen_kappa") {
            figures.details.append({label + QStringLiteral(", KI unten"),
                                    figure.ci ? std::optional<double>(figure.ci->low) : std::nullopt});
            figures.details.append({label + QStringLiteral(", KI oben"),
                                    figure.ci ? std::optional<double>(figure.ci->high) : std::nullopt});
        }
    }
    return figures;
}

QStringList LabelLines(const agreement::AnalysisRecord& record) {
    QStringList lines;
    // The label goes in last, so a label that itself contains "%1" is kept as written and not
    // taken for a place marker.
    for (const auto& [code, label] : record.categoryLabels) lines.append(QStringLiteral("%1 = %2").arg(code).arg(Utf8(label)));
    return lines;
}

}  // namespace

OverviewFigures OverviewFromRecord(std::shared_ptr<const agreement::AnalysisRecord> record) {
    OverviewFigures figures;
    QStringList names;
    for (const std::string& name : record->coderNames) names.append(Utf8(name));
    // Must precede the loops below: it sizes `pairs` and `coderMeans`, which they write by coder
    // index.
    figures.SetCoders(names);
    for (const OverviewFigure& shown : OverviewStudyFigures(*record)) figures.study.append(Study(shown));
    for (const agreement::PairFigures& pair : record->pairs) {
        figures.SetPair(pair.firstCoder, pair.secondCoder, Pair(pair));
    }
    for (const agreement::CoderFigures& coder : record->coders) {
        // The means are taken from the record and not from ComputeCoderMeans, so the map shows the
        // same numbers as the record.
        figures.coderMeans[coder.coder] = coder.meanCohenKappa.estimate;
    }
    figures.categoryLabels = LabelLines(*record);
    // Moved only now, because the steps above still read through the pointer, which is empty
    // afterwards.
    figures.record = std::move(record);
    return figures;
}

QList<PairMeasureChoice> PairMeasureChoices(const agreement::AnalysisRecord& record) {
    QList<PairMeasureChoice> choices;
    const auto pairEntries = PairFigureCatalogue();
    // Cohen's kappa first: the map's figure unless the user picks another.
    for (int i = 0; i < static_cast<int>(pairEntries.size()); ++i) {
        const PairFigureEntry& entry = pairEntries[static_cast<size_t>(i)];
        // `i` is the position in the catalogue, not in the returned list, which the prepend below
        // shifts; -1 marks a measure without a weighting block.
        PairMeasureChoice choice{Utf8(entry.german), Utf8(PairFigureName(entry, record.metric)), i, -1};
        if (entry.id == "krippendorff_alpha") {
            choice.label = QStringLiteral("alpha (Krippendorff, %1)").arg(GermanMetricName(record.metric));
        }
        if (entry.id == "cohen_kappa") {
            choices.prepend(choice);
        } else {
            choices.append(choice);
        }
    }
    const auto weightedEntries = WeightedPairCatalogue();
    // Each weighting block contributes every weighted entry, so 2 blocks and 3 entries add 6
    // choices. `block` later indexes each pair's own `weighted` list, which therefore has to
    // follow the same order as the study's.
    for (int block = 0; block < static_cast<int>(record.study.weighted.size()); ++block) {
        const agreement::WeightMatrix& weights = record.study.weighted[static_cast<size_t>(block)].weights;
        for (int i = 0; i < static_cast<int>(weightedEntries.size()); ++i) {
            const WeightedPairEntry& entry = weightedEntries[static_cast<size_t>(i)];
            choices.append({QStringLiteral("%1 – %2").arg(Utf8(entry.german), Utf8(WeightSchemeGerman(weights.scheme))),
                            QStringLiteral("%1_%2").arg(Utf8(entry.id), Utf8(agreement::WeightSchemeName(weights.scheme))),
                            i, block});
        }
    }
    return choices;
}

void ShowPairMeasure(OverviewFigures& figures, const PairMeasureChoice& choice) {
    // Figures made by hand have no record to read from and stay as they are.
    if (!figures.record) return;
    const agreement::AnalysisRecord& record = *figures.record;
    const int coders = figures.CoderCount();
    QList<double> sums(coders, 0.0);
    QList<bool> complete(coders, true);
    for (const agreement::PairFigures& pair : record.pairs) {
        const Figure& source = choice.weightedBlock < 0
                                   ? PairFigureCatalogue()[static_cast<size_t>(choice.entry)].figure(pair)
                                   : WeightedPairCatalogue()[static_cast<size_t>(choice.entry)].figure(
                                         pair.weighted.at(static_cast<size_t>(choice.weightedBlock)));
        const Figure figure = Presentable(source);
        // Only `kappa` and `reason` are replaced; the cell's details stay, so the pointer text
        // still lists the same figures whichever measure is on the map.
        PairFigures& cell = figures.pairs[pair.firstCoder * coders + pair.secondCoder];
        cell.kappa = figure.estimate;
        cell.reason = figure.estimate ? QString() : Utf8(figure.reason.german);
        figures.pairs[pair.secondCoder * coders + pair.firstCoder] = cell;
        for (const int32_t coder : {pair.firstCoder, pair.secondCoder}) {
            if (figure.estimate) {
                sums[coder] += *figure.estimate;
            } else {
                // One undefined pair leaves the coder without a mean, unlike ComputeCoderMeans,
                // which skips such pairs.
                complete[coder] = false;
            }
        }
    }
    const bool cohen = choice.weightedBlock < 0 && PairFigureCatalogue()[static_cast<size_t>(choice.entry)].id == "cohen_kappa";
    for (int coder = 0; coder < coders; ++coder) {
        // The divisor is the number of other coders, which relies on the record holding each pair
        // once: with 3 coders, 0.5 and 0.7 give 1.2 / 2 = 0.6. The test for more than one coder
        // avoids dividing by zero.
        figures.coderMeans[coder] = complete[coder] && coders > 1 ? std::optional<double>(sums[coder] / (coders - 1))
                                                                  : std::nullopt;
    }
    // Cohen's kappa keeps the record's own means, to the bit.
    if (cohen) {
        for (const agreement::CoderFigures& coder : record.coders) figures.coderMeans[coder.coder] = coder.meanCohenKappa.estimate;
    }
    figures.pairMeasure = choice.label;
    // A prefix is compared because the id of a weighted measure carries the scheme's name after an
    // underscore.
    figures.pairScaleZero = choice.id.startsWith(QStringLiteral("percent_agreement"))
                                ? QStringLiteral("Anteil gleich codierter Einheiten, 0 = keine")
                                : QStringLiteral("0 = Zufallsniveau");
}

}  // namespace ratemark
