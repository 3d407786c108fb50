#pragma once
// The overview's figures formatted from the analysis record: the study's coefficients with
// their intervals, every pair's figure for the heat map, each coder's mean of it.
#include <memory>

#include <QList>
#include <QString>

#include "agreement/analysis.h"
#include "overview_figures.h"

namespace ratemark {

OverviewFigures OverviewFromRecord(std::shared_ptr<const agreement::AnalysisRecord> record);

// A pair figure the heat map can show: one of the catalogue's, or a weighted one under a
// scheme of the run. Cohen's kappa comes first and is the default.
struct PairMeasureChoice {
    QString label;           // "kappa (Cohen)", "kappa (Cohen), gewichtet – quadratisch"
    QString id;              // "cohen_kappa", "cohen_kappa_quadratic"
    int entry = 0;           // in PairFigureCatalogue, or WeightedPairCatalogue when weighted
    int weightedBlock = -1;  // in the record's weighted blocks; -1: unweighted

    bool operator==(const PairMeasureChoice&) const = default;
};
QList<PairMeasureChoice> PairMeasureChoices(const agreement::AnalysisRecord& record);

// Puts the choice's figure of every pair of `figures.record` where the heat map reads it,
// with each coder's mean: over all the coder's pairs, not defined where one of them is not.
void ShowPairMeasure(OverviewFigures& figures, const PairMeasureChoice& choice);

}  // namespace ratemark
