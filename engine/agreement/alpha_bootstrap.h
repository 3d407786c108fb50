#pragma once
// The bootstrap of Krippendorff's alpha (Hayes & Krippendorff 2007): resample the pairable
// units with replacement, compute α of every replicate, and read the interval and the chance
// of α below the usual thresholds off the valid replicates.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "agreement/figure.h"
#include "agreement/krippendorff_alpha.h"
#include "run_control.h"

namespace ratemark::agreement {

struct BootstrapOptions {
    AlphaMetric metric = AlphaMetric::kNominal;
    int64_t replicates = 10000;
    uint64_t seed = 1;
    double confidence = 0.95;
    int32_t threads = 0;  // 0: as many as the machine has
    // Hears of the replicates done and may stop the bootstrap; the figures do not depend on it.
    RunControl* control = nullptr;
};

struct AlphaBootstrap {
    AlphaMetric metric = AlphaMetric::kNominal;
    int64_t replicates = 0;
    int64_t valid = 0;  // replicates with a defined α; the rest were dropped
    uint64_t seed = 1;
    std::optional<Interval> ci;
    std::optional<double> belowPoint8;    // share of valid replicates with α < 0.8
    std::optional<double> belowPoint7;    // ... < 0.7
    std::optional<double> belowPoint667;  // ... < 0.667
    Reason reason;  // why there is no interval
    bool cancelled = false;  // stopped through the control: no figures
};

AlphaBootstrap BootstrapAlpha(const AlphaUnits& units, const BootstrapOptions& options);

// Hyndman & Fan's type 7 quantile of ascending values: linear between order statistics.
double Type7Quantile(std::span<const double> sorted, double p);

}  // namespace ratemark::agreement
