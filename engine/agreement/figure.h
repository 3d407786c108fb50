#pragma once
// One coefficient as the writers print it: an estimate with whatever uncertainty its
// definition has. A figure that cannot be computed is empty and says why.
#include <cmath>
#include <optional>
#include <string>

#include "agreement/reasons.h"

namespace ratemark::agreement {

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

struct Figure {
    std::optional<double> estimate;
    std::optional<double> se;   // standard error
    std::optional<double> se0;  // standard error under "no agreement beyond chance"
    std::optional<double> z;    // estimate / se0
    std::optional<Interval> ci;
    // Why the estimate (or, with an estimate, its se or ci) is not defined; empty otherwise.
    Reason reason;
    std::optional<double> p;   // two-sided p-value of "estimate = 0"
    std::string pMethod;       // the distribution p comes from: "t(n-1)", "normal(z)" or "F"
    std::optional<double> pa;  // observed agreement behind a chance-corrected estimate
    std::optional<double> pe;  // expected (chance) agreement
    std::optional<double> pZ;  // two-sided normal p-value of z (Fleiss' null se)

    static Figure NotDefined(Reason why) {
        Figure figure;
        figure.reason = std::move(why);
        return figure;
    }
    static Figure Estimate(double value) {
        Figure figure;
        figure.estimate = value;
        return figure;
    }
    bool Defined() const { return estimate.has_value(); }
};

// The distributions a p-value comes from, as Figure::pMethod names them.
inline constexpr const char* kStudentTMethod = "t(n-1)";
inline constexpr const char* kNormalMethod = "normal(z)";
inline constexpr const char* kFMethod = "F";

}  // namespace ratemark::agreement
