#pragma once
// The other two-coder figures from a pair's table (Gwet 2008; Scott 1955; Brennan & Prediger
// 1981): percent agreement, Scott's pi, Gwet's AC1 and Brennan–Prediger.
#include "agreement/distributions.h"
#include "agreement/figure.h"
#include "agreement/krippendorff_alpha.h"
#include "agreement/pair_table.h"

namespace ratemark::agreement {

Figure PairPercentAgreement(const PairTable& table, CriticalValues& critical);
Figure ScottPi(const PairTable& table);
Figure PairGwetAc1(const PairTable& table, CriticalValues& critical);
Figure PairBrennanPrediger(const PairTable& table, CriticalValues& critical);
Figure PairAlpha(const PairTable& table, AlphaMetric metric);

}  // namespace ratemark::agreement
