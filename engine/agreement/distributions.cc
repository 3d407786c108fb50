#include "agreement/distributions.h"

#include <algorithm>
#include <cmath>

// On x86 Boost.Math sums its double Lanczos series with SSE2 intrinsics, in another order
// than on every other target (the web module's among them), which changes last digits of the
// p values and intervals; _MANAGED is the one switch that keeps it on the plain code.
#define _MANAGED 1
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/policies/policy.hpp>

namespace ratemark::agreement {
namespace {

// Double precision throughout: promoting to long double costs ten times the time for
// digits no figure prints.
using DoublePolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
// The tails and F quantiles meet fractional and extreme degrees of freedom: an overflow or a
// domain error becomes ±inf or NaN, which the callers test, not an exception.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::promote_double<false>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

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

double FisherFQuantile(double df1, double df2, double p) {
    return boost::math::quantile(boost::math::fisher_f_distribution<double, QuietPolicy>(df1, df2),
                                 p);
}

double NormalUpperTail(double z) {
    return boost::math::cdf(
        boost::math::complement(boost::math::normal_distribution<double, QuietPolicy>(), z));
}

double StudentTCdf(double degreesOfFreedom, double t) {
    return boost::math::cdf(
        boost::math::students_t_distribution<double, QuietPolicy>(degreesOfFreedom), t);
}

double StudentTUpperTail(double degreesOfFreedom, double t) {
    return boost::math::cdf(boost::math::complement(
        boost::math::students_t_distribution<double, QuietPolicy>(degreesOfFreedom), t));
}

double FisherFCdf(double df1, double df2, double f) {
    return boost::math::cdf(boost::math::fisher_f_distribution<double, QuietPolicy>(df1, df2), f);
}

double FisherFUpperTail(double df1, double df2, double f) {
    return boost::math::cdf(boost::math::complement(
        boost::math::fisher_f_distribution<double, QuietPolicy>(df1, df2), f));
}

std::optional<double> StudentTwoSidedP(double estimate, double se, int64_t n) {
    if (n < 2 || !(se > 0.0)) return std::nullopt;
    const double t = std::abs(estimate / se);
    if (!std::isfinite(t)) return std::nullopt;
    return std::min(1.0, 2.0 * StudentTUpperTail(static_cast<double>(n - 1), t));
}

double NormalTwoSidedP(double z) { return std::min(1.0, 2.0 * NormalUpperTail(std::abs(z))); }

void AttachStudentP(Figure& figure, int64_t n) {
    if (!figure.estimate || !figure.se) return;
    figure.p = StudentTwoSidedP(*figure.estimate, *figure.se, n);
    if (figure.p) figure.pMethod = kStudentTMethod;
}

void AttachNormalP(Figure& figure) {
    if (!figure.z || !std::isfinite(*figure.z)) return;
    figure.p = NormalTwoSidedP(*figure.z);
    figure.pMethod = kNormalMethod;
}

void AttachFisherP(Figure& figure, double df1, double df2, double f) {
    const double p = FisherFUpperTail(df1, df2, f);
    if (!std::isfinite(p)) return;
    figure.p = p;
    figure.pMethod = std::string(kFMethod);  // built, then moved: GCC 12 misreads a 1-byte assign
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
