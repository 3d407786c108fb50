#pragma once
// Fleiss' kappa of each category against all the others (Fleiss 1971): which categories the
// coders tell apart and which they confuse. With missing codes, Gwet's form of Fleiss' kappa.
#include <cstdint>
#include <vector>

#include "agreement/distributions.h"
#include "agreement/figure.h"
#include "agreement/unit_counts.h"

namespace ratemark::agreement {

struct CategoryFigures {
    int32_t code = 0;
    double share = 0.0;  // p_j: share of all codes that are this code
    // κ_j of the data recoded to "j" / "not j", with Gwet's se and a t(n − 1) interval; se0
    // and z of Fleiss, Nee & Landis when every unit has the same number m ≥ 2 of codes.
    Figure fleissKappa;
};

// One record per category, ascending codes. Costs one pass over the units' tallies, whatever
// the number of categories.
std::vector<CategoryFigures> PerCategoryKappa(const UnitCounts& counts, CriticalValues& critical);

}  // namespace ratemark::agreement
