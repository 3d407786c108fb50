#include "agreement/distributions.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/policies/policy.hpp>

namespace ratemark::agreement {
namespace {

// Double precision throughout: promoting to long double costs ten times the time for
// digits no figure prints.
using DoublePolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

Interval Clipped(double low, double high, double floor, double ceiling) {
    return {std::clamp(low, floor, ceiling), std::clamp(high, floor, ceiling)};
}

}  // namespace

double NormalQuantile(double p) {
    return boost::math::quantile(boost::math::normal_distribution<double, DoublePolicy>(), p);
}

double StudentTQuantile(double degreesOfFreedom, double p) {
    return boost::math::quantile(
        boost::math::students_t_distribution<double, DoublePolicy>(degreesOfFreedom), p);
}

CriticalValues::CriticalValues(double confidence)
    : confidence_(confidence), normal_(NormalQuantile((1.0 + confidence) / 2.0)) {}

double CriticalValues::StudentT(int64_t n) {
    const auto [entry, added] = studentT_.try_emplace(n, 0.0);
    if (added) {
        entry->second = StudentTQuantile(static_cast<double>(n - 1), (1.0 + confidence_) / 2.0);
    }
    return entry->second;
}

Interval NormalInterval(double estimate, double se, const CriticalValues& critical, double low,
                        double high) {
    const double half = critical.Normal() * se;
    return Clipped(estimate - half, estimate + half, low, high);
}

std::optional<Interval> StudentInterval(double estimate, double se, int64_t n,
                                        CriticalValues& critical, double low, double high) {
    if (n < 2) return std::nullopt;
    const double half = critical.StudentT(n) * se;
    return Clipped(estimate - half, estimate + half, low, high);
}

double RootOfVariance(double variance) { return std::sqrt(std::max(variance, 0.0)); }

}  // namespace ratemark::agreement
