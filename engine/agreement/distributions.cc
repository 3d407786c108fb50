#include "agreement/distributions.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace ratemark::agreement {

double NormalQuantile(double p) {
    return boost::math::quantile(boost::math::normal_distribution<double>(), p);
}

double StudentTQuantile(double degreesOfFreedom, double p) {
    return boost::math::quantile(boost::math::students_t_distribution<double>(degreesOfFreedom), p);
}

namespace {
Interval Clipped(double low, double high, double floor, double ceiling) {
    return {std::clamp(low, floor, ceiling), std::clamp(high, floor, ceiling)};
}
}  // namespace

Interval NormalInterval(double estimate, double se, double confidence, double low, double high) {
    const double half = NormalQuantile((1.0 + confidence) / 2.0) * se;
    return Clipped(estimate - half, estimate + half, low, high);
}

std::optional<Interval> StudentInterval(double estimate, double se, int64_t n, double confidence,
                                        double low, double high) {
    if (n < 2) return std::nullopt;
    const double half =
        StudentTQuantile(static_cast<double>(n - 1), (1.0 + confidence) / 2.0) * se;
    return Clipped(estimate - half, estimate + half, low, high);
}

double RootOfVariance(double variance) { return std::sqrt(std::max(variance, 0.0)); }

}  // namespace ratemark::agreement
