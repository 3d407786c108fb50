#pragma once
// The overview's figures taken from the classic report: every pair's Cohen's kappa and the
// summary over all pairs after Hubert, as the report prints them.
#include <QString>

#include "overview_figures.h"

namespace ratemark {

// `report`: the whole classic report, line ends as "\n".
OverviewFigures OverviewFromClassicReport(const QString& report);

// The heading line of a pair's block in the classic report, first < second.
struct PairHeading {
    QString text;        // "=== Paar A (Spalten), B (Zeilen) ==="
    int occurrence = 0;  // how many earlier pairs have the same heading (coders of the same name)
};
PairHeading ClassicPairHeading(const QStringList& coders, int first, int second);

}  // namespace ratemark
