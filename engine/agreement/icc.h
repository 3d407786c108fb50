#pragma once
// Intraclass correlations (Shrout & Fleiss 1979; McGraw & Wong 1996) of the units every coder
// coded, codes taken as numbers: the six forms with their F tests and exact F-based intervals.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "agreement/figure.h"
#include "ratings.h"

namespace ratemark::agreement {

// The two-way analysis of variance of the complete units: mean squares and their dfs.
struct IccAnova {
    double bms = 0.0;       // between units (rows)
    double wms = 0.0;       // within units
    double jms = 0.0;       // between judges (coders)
    double ems = 0.0;       // residual
    int64_t dfBetween = 0;  // n − 1
    int64_t dfWithin = 0;   // n (k − 1)
    int64_t dfJudges = 0;   // k − 1
    int64_t dfError = 0;    // (n − 1)(k − 1)
};

struct IccForm {
    // "icc_1_1", "icc_2_1", "icc_3_1", "icc_1_k", "icc_2_k", "icc_3_k"
    std::string_view key;
    // Shrout & Fleiss: "ICC(1,1)", …, "ICC(3,k)"
    std::string_view name;
    // McGraw & Wong: "ICC(1)", "ICC(A,1)", "ICC(C,1)", "ICC(k)", "ICC(A,k)", "ICC(C,k)"
    std::string_view mcgrawWong;
    std::string_view model;   // "one-way random", "two-way random", "two-way mixed"
    std::string_view type;    // "absolute agreement", "consistency"
    std::string_view unit;    // "single", "average"
    Figure figure;            // estimate, ci (not clipped), p of F, pMethod "F"
    std::optional<double> f;  // the F test of ICC = 0
    std::optional<int64_t> df1;
    std::optional<int64_t> df2;
    std::optional<double> ciDf;  // two-way absolute agreement: the interval's v
};

struct IccFigures {
    int64_t units = 0;         // complete units used
    int64_t droppedUnits = 0;  // units with at least one code and a missing one
    int32_t raters = 0;        // k
    double confidence = 0.95;
    std::optional<IccAnova> anova;  // none with fewer than two complete units or coders
    // In the order of `key` above: icc_1_1, icc_2_1, icc_3_1, icc_1_k, icc_2_k, icc_3_k.
    std::array<IccForm, 6> forms;
};

IccFigures ComputeIcc(const Ratings& ratings, double confidence);

}  // namespace ratemark::agreement
