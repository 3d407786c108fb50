#pragma once
// The study's weighted figures over all coders (Gwet 2014; Conger 1980; Krippendorff 2011):
// percent agreement, AC2, Brennan–Prediger, Fleiss' and Conger's kappa with their linearised
// se, Student-t interval and p, and Krippendorff's alpha with the weights as its distance.
#include "agreement/distributions.h"
#include "agreement/figure.h"
#include "agreement/unit_counts.h"
#include "agreement/weights.h"
#include "ratings.h"

namespace ratemark::agreement {

struct WeightedStudyFigures {
    WeightMatrix weights;
    Figure percentAgreement;  // pe = 0; interval within [0, 1]
    Figure gwetAc2;
    Figure brennanPrediger;
    Figure fleissKappa;
    Figure congerKappa;
    Figure krippendorffAlpha;  // estimate, pa, pe; no se
};

// `counts` from CountUnits(ratings); the weights over the codes of the whole data
// (BuildWeights(scheme, counts.categories) or a custom matrix over them).
WeightedStudyFigures ComputeWeightedStudy(const Ratings& ratings, const UnitCounts& counts,
                                          const WeightMatrix& weights, CriticalValues& critical);

}  // namespace ratemark::agreement
