#pragma once
// Cohen's kappa of a pair over its whole table (Cohen 1960), with the large-sample se, the
// null se and z of Fleiss, Cohen & Everitt (1969) and a normal interval.
#include "agreement/distributions.h"
#include "agreement/figure.h"
#include "agreement/pair_table.h"

namespace ratemark::agreement {

Figure CohenKappa(const PairTable& table, CriticalValues& critical);

}  // namespace ratemark::agreement
