#pragma once
// The figures the overview pane shows: the study's coefficients, and every pair's Cohen's kappa
// for the heat map. The pane only formats this record; whatever computes the figures fills it.
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "agreement/analysis.h"
#include "classic_overview.h"
#include "study_stamp.h"

namespace ratemark {

// A figure of the whole study, with its confidence interval where it has one.
struct StudyFigure {
    QString label;
    std::optional<double> estimate;  // empty: not defined, `reason` says why
    std::optional<double> low;
    std::optional<double> high;
    QString reason;
    std::optional<double> p{};  // two-sided, where the figure has a test
    // The heading of the figure's group (a weighting scheme, the ICC); empty for the first group.
    QString section{};
    // Its further figures in words (standard error, z, p and its distribution, p_o, p_e, F).
    QString details{};

    bool operator==(const StudyFigure&) const = default;
};

// A further figure of a pair, shown when the pointer rests on its cell.
struct PairDetail {
    QString label;
    std::optional<double> value;

    bool operator==(const PairDetail&) const = default;
};

struct PairFigures {
    std::optional<double> kappa;  // Cohen's; empty: not defined, `reason` says why
    QString reason;
    QList<PairDetail> details;

    bool operator==(const PairFigures&) const = default;
};

struct OverviewFigures {
    QList<StudyFigure> study;
    QStringList coders;
    // Row-major, coders x coders, symmetric; the diagonal stays empty.
    QList<PairFigures> pairs;
    // Each coder's mean kappa over its pairs where kappa is defined.
    QList<std::optional<double>> coderMeans;
    // The pair figure that `pairs` and `coderMeans` hold (its `kappa` slot), as the heat map
    // names it.
    QString pairMeasure = QStringLiteral("kappa (Cohen)");
    // What 0 means on the map's scale, for its legend.
    QString pairScaleZero = QStringLiteral("0 = Zufallsniveau");
    // "1 = negativ" for each code with a label, in code order; empty without labels.
    QStringList categoryLabels;
    // Where the classic report shown in the editor holds each pair's block.
    ReportPairBlocks reportBlocks;
    // The record the figures were taken from, for the exports (CSV, JSON); none for figures
    // made by hand.
    std::shared_ptr<const agreement::AnalysisRecord> record;
    // The codes the record was computed from, for the units' list; none for figures made by hand.
    std::shared_ptr<const Ratings> ratings;
    // Where the figures came from, for the exports; none for figures made by hand.
    std::optional<StudyStamp> stamp;

    // Room for `names`' pairs, all still without figures.
    void SetCoders(const QStringList& names);
    int CoderCount() const { return static_cast<int>(coders.size()); }
    const PairFigures& Pair(int a, int b) const { return pairs.at(a * CoderCount() + b); }
    // Sets the figures of the pair in both of its cells.
    void SetPair(int a, int b, const PairFigures& figures);
    // Fills `coderMeans` from the pairs.
    void ComputeCoderMeans();

    // The shown figures; the record behind them is not compared.
    bool operator==(const OverviewFigures& other) const {
        return study == other.study && coders == other.coders && pairs == other.pairs &&
               coderMeans == other.coderMeans && pairMeasure == other.pairMeasure && pairScaleZero == other.pairScaleZero &&
               categoryLabels == other.categoryLabels && reportBlocks == other.reportBlocks;
    }
};

}  // namespace ratemark
