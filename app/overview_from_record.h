#pragma once
// The overview's figures formatted from the analysis record: the study's coefficients with
// their intervals, every pair's Cohen's kappa for the heat map, each coder's mean kappa.
#include <memory>

#include "agreement/analysis.h"
#include "overview_figures.h"

namespace ratemark {

OverviewFigures OverviewFromRecord(std::shared_ptr<const agreement::AnalysisRecord> record);

}  // namespace ratemark
