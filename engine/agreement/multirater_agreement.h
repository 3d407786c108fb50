#pragma once
// What the multi-coder coefficients share: the observed agreement p_a over the pairable units,
// the classification probabilities π_k, and the linearised standard error of a chance-
// corrected coefficient (p_a − p_e) / (1 − p_e), with missing codes as Gwet treats them.
#include <optional>
#include <vector>

#include "agreement/distributions.h"
#include "agreement/figure.h"
#include "agreement/unit_counts.h"

namespace ratemark::agreement {

// A multi-coder coefficient with its two agreements, for checking against published tables.
struct MultiRaterFigure {
    Figure figure;
    std::optional<double> observed;  // p_a
    std::optional<double> expected;  // p_e
};

struct ObservedAgreement {
    std::optional<double> pa;          // none without a pairable unit
    std::vector<double> unitAgreement;  // a_i; 0 for a unit with one code
    std::vector<double> pi;             // π_k = (1/n) Σ_i r_ik / r_i
};

ObservedAgreement ObserveAgreement(const UnitCounts& counts);

// (p_a − p_e) / (1 − p_e) with se, a Student-t interval and its p; `unitExpected` holds p_e,i
// per unit (empty: p_e for every unit).
MultiRaterFigure ChanceCorrected(const UnitCounts& counts, const ObservedAgreement& observed,
                                 double pe, const std::vector<double>& unitExpected,
                                 CriticalValues& critical);

}  // namespace ratemark::agreement
