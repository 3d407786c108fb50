#pragma once
// Krippendorff's squared distances δ²_ck between two categories under each metric, for the
// figures that take α's disagreement apart by category or by unit.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "agreement/krippendorff_alpha.h"

namespace ratemark::agreement {

class SquaredDistances {
public:
    // `totals` are the coincidence totals n_c of `categories` (ascending); only the ordinal
    // metric reads them. The ratio metric needs codes of 0 or more (see MetricNotApplicable).
    SquaredDistances(AlphaMetric metric, std::span<const int32_t> categories,
                     std::span<const double> totals);

    AlphaMetric Metric() const { return metric_; }
    // δ² between the categories at positions c and k.
    double operator()(size_t c, size_t k) const;
    // Interval and ordinal: δ²_ck = (x_c − x_k)² for these points (the codes; the midranks
    // Σ_{g<c} n_g + n_c / 2). Empty for the nominal and ratio metrics.
    std::span<const double> LinePoints() const;

private:
    AlphaMetric metric_;
    std::vector<double> points_;  // the codes, or the ordinal midranks
};

}  // namespace ratemark::agreement
