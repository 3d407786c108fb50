/*
 * Places each category on a line once, in the constructor, so that a distance later needs two
 * lookups and the metric's formula. Ordinal points depend on the totals, so new totals need a new
 * object; the other metrics keep the codes themselves. Callers address categories by position, not
 * by code.
 */
#include "agreement/metric_distance.h"

namespace ratemark::agreement {

SquaredDistances::SquaredDistances(AlphaMetric metric, std::span<const int32_t> categories,
                                   std::span<const double> totals)
    : metric_(metric) {
    points_.reserve(categories.size());
    if (metric == AlphaMetric::kOrdinal) {
        // (Σ_{g=c..k} n_g − (n_c + n_k)/2)² is the squared distance of the midranks.
        double below = 0.0;
        // Totals 4, 2 and 6 give midranks 2, 5 and 9, so the outer two categories have squared
        // distance 49.
        for (const double total : totals) {
            points_.push_back(below + total / 2.0);
            below += total;
        }
    } else {
        for (const int32_t code : categories) points_.push_back(code);
    }
}

double SquaredDistances::operator()(size_t c, size_t k) const {
    if (c == k) return 0.0;  // also keeps the ratio metric's 0/0 for two zeros out
    const double x = points_[c];
    const double y = points_[k];
    switch (metric_) {
        case AlphaMetric::kNominal: return 1.0;
        case AlphaMetric::kOrdinal:
        case AlphaMetric::kInterval: return (x - y) * (x - y);
        case AlphaMetric::kRatio: {
            const double ratio = (x - y) / (x + y);
            return ratio * ratio;
        }
    }
    return 1.0;
}

std::span<const double> SquaredDistances::LinePoints() const {
    if (metric_ == AlphaMetric::kInterval || metric_ == AlphaMetric::kOrdinal) return points_;
    return {};
}

}  // namespace ratemark::agreement
