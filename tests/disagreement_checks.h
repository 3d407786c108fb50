#pragma once
// Checks shared by the tests of where coders disagree.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "agreement/figure.h"

namespace ratemark::testing {

inline void ExpectNoNan(const std::optional<double>& value, const std::string& what) {
    if (value) {
        EXPECT_FALSE(std::isnan(*value)) << what << " is NaN";
    }
}

// A figure is a number or empty with a reason, never NaN.
inline void ExpectWellFormed(const agreement::Figure& figure, const std::string& what) {
    ExpectNoNan(figure.estimate, what + " estimate");
    ExpectNoNan(figure.se, what + " se");
    ExpectNoNan(figure.se0, what + " se0");
    ExpectNoNan(figure.z, what + " z");
    if (figure.ci) {
        EXPECT_FALSE(std::isnan(figure.ci->low) || std::isnan(figure.ci->high)) << what << " ci";
    }
    if (!figure.Defined()) {
        EXPECT_FALSE(figure.reason.empty()) << what << " has no reason";
    }
}

inline double Rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace ratemark::testing
