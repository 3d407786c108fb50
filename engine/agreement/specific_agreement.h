#pragma once
// Positive and negative specific agreement of a pair for each code (Cicchetti & Feinstein
// 1990): how often the two coders agree that a unit is j, and that it is not j.
#include <cstdint>
#include <vector>

#include "agreement/figure.h"
#include "agreement/pair_table.h"

namespace ratemark::agreement {

// A specific agreement whose denominator is 0 is not defined; its reasons are in reasons.h.
struct SpecificAgreement {
    int32_t code = 0;
    Figure positive;  // ps_j = 2 n_jj / (n_j. + n_.j); estimate only
    Figure negative;  // ns_j = 2 d_j / (2 d_j + b_j + c_j), d_j = n − n_j. − n_.j + n_jj
    int64_t bothCoded = 0;    // n_jj: units both coders coded j
    int64_t firstCoded = 0;   // n_j.: units the first coder (rows) coded j
    int64_t secondCoded = 0;  // n_.j: units the second coder (columns) coded j
};

// One record per code of the table, ascending; none for a table without units.
std::vector<SpecificAgreement> SpecificAgreements(const PairTable& table);

}  // namespace ratemark::agreement
