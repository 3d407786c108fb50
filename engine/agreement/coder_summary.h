#pragma once
// Each coder at a glance, and Light's kappa: both rest on the Cohen's kappas of every pair,
// added in pair order. A pair that coded no unit in common has no kappa; it is counted as
// such without ever being tallied.
#include <cstdint>
#include <optional>
#include <vector>

#include "agreement/analysis.h"

namespace ratemark::agreement {

class PairKappaSummary {
public:
    explicit PairKappaSummary(int32_t coders);

    // A pair's kappa, in pair order; none when it is not defined. A pair left out (one that
    // coded no unit in common, or whose kappa no figure here could use) counts as not defined.
    void Add(int32_t first, int32_t second, const std::optional<double>& kappa);

    // The mean of all pairs' kappas; not defined when a pair has none.
    Figure LightKappa() const;
    // unitsCoded: codes each coder gave; units: the data's rows.
    std::vector<CoderFigures> Coders(const std::vector<int64_t>& unitsCoded, int64_t units) const;

private:
    int32_t coders_;
    int64_t pairsWithKappa_ = 0;
    bool anyUndefined_ = false;
    double sum_ = 0.0;
    std::vector<double> sums_;
    std::vector<int64_t> defined_;  // pairs of each coder with a kappa
};

}  // namespace ratemark::agreement
