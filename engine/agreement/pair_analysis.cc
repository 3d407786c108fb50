/*
 * Gathers one pair's figures by running each two-coder computation on the same table. The table is
 * moved into the result first and read from there, so the figures always belong to the table
 * returned with them. An undefined figure carries its own reason and does not stop the rest.
 */
#include "agreement/pair_analysis.h"

#include "agreement/brennan_prediger.h"
#include "agreement/cohen_kappa.h"
#include "agreement/gwet_ac1.h"
#include "agreement/krippendorff_alpha.h"
#include "agreement/pair_agreement.h"
#include "agreement/percent_agreement.h"

namespace ratemark::agreement {

PairFigures AnalysePair(PairTable table, AlphaMetric metric, std::span<const WeightMatrix> weights,
                        CriticalValues& critical) {
    PairFigures pair;
    pair.table = std::move(table);
    pair.percentAgreement = PairPercentAgreement(pair.table, critical);
    pair.cohenKappa = CohenKappa(pair.table, critical);
    pair.scottPi = ScottPi(pair.table);
    pair.gwetAc1 = PairGwetAc1(pair.table, critical);
    pair.brennanPrediger = PairBrennanPrediger(pair.table, critical);
    pair.krippendorffAlpha = PairAlpha(pair.table, metric);
    pair.weighted.reserve(weights.size());
    // One result per matrix, in the order of weights.
    for (const WeightMatrix& matrix : weights) pair.weighted.push_back(ComputeWeightedPair(pair.table, matrix, critical));
    pair.specificAgreement = SpecificAgreements(pair.table);
    return pair;
}

}  // namespace ratemark::agreement
