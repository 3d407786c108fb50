#pragma once
// One coefficient as the writers print it: an estimate with whatever uncertainty its
// definition has. A figure that cannot be computed is empty and says why.
#include <optional>
#include <string>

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
    std::string reason;
    std::optional<double> p;   // two-sided p-value of "estimate = 0"
    std::string pMethod;       // the distribution p comes from: "t(n-1)", "normal(z)" or "F"
    std::optional<double> pa;  // observed agreement behind a chance-corrected estimate
    std::optional<double> pe;  // expected (chance) agreement
    std::optional<double> pZ;  // two-sided normal p-value of z (Fleiss' null se)

    static Figure NotDefined(std::string why) {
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

// Reasons shared by several coefficients, so the writers show the same words for them.
inline constexpr const char* kOneCategoryOnly = "only one category in the data";
inline constexpr const char* kNoChanceRoom = "expected agreement is 1";
inline constexpr const char* kNoUnitBothCoded = "no unit coded by both coders";
inline constexpr const char* kNoPairableUnit = "no unit with two or more codes";
inline constexpr const char* kNotComputed = "not computed";

// The distributions a p-value comes from, as Figure::pMethod names them.
inline constexpr const char* kStudentTMethod = "t(n-1)";
inline constexpr const char* kNormalMethod = "normal(z)";
inline constexpr const char* kFMethod = "F";

}  // namespace ratemark::agreement
