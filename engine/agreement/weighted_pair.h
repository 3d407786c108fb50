#pragma once
// A pair's weighted figures from its table (Cohen 1968; Fleiss, Cohen & Everitt 1969;
// Gwet 2008, 2014): weighted Cohen's kappa, percent agreement, AC2, Brennan–Prediger and
// Scott's pi, each with its observed and expected agreement.
#include "agreement/distributions.h"
#include "agreement/figure.h"
#include "agreement/pair_table.h"
#include "agreement/weights.h"

namespace ratemark::agreement {

struct WeightedPairFigures {
    Figure percentAgreement;  // se, Student-t interval within [0, 1], p on t(n − 1)
    Figure cohenKappa;        // se, se0, z, normal interval, p on the normal z
    Figure gwetAc2;           // se, Student-t interval, p on t(n − 1)
    Figure brennanPrediger;   // likewise
    Figure scottPi;           // likewise
};

// The table's codes must be among the weights' codes (the whole data's): the pair reads the
// study's weights, and AC2 and Brennan–Prediger count the study's categories.
WeightedPairFigures ComputeWeightedPair(const PairTable& table, const WeightMatrix& weights,
                                        CriticalValues& critical);

}  // namespace ratemark::agreement
