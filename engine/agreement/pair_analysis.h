#pragma once
// One pair's figures from its table: what the analysis holds for every pair, or computes as a
// writer visits them.
#include <span>

#include "agreement/analysis.h"
#include "agreement/distributions.h"

namespace ratemark::agreement {

PairFigures AnalysePair(PairTable table, AlphaMetric metric, std::span<const WeightMatrix> weights,
                        CriticalValues& critical);

}  // namespace ratemark::agreement
