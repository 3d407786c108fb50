#pragma once
// Krippendorff's alpha (Krippendorff 2011) for the four metrics, computed from per-unit
// contributions so that a bootstrap replicate costs one pass over the units it drew.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "agreement/figure.h"
#include "agreement/pair_table.h"
#include "agreement/unit_counts.h"

namespace ratemark::agreement {

enum class AlphaMetric { kNominal, kOrdinal, kInterval, kRatio };
inline constexpr std::array<AlphaMetric, 4> kAlphaMetrics = {
    AlphaMetric::kNominal, AlphaMetric::kOrdinal, AlphaMetric::kInterval, AlphaMetric::kRatio};

std::string_view MetricName(AlphaMetric metric);  // "nominal", ...
std::optional<AlphaMetric> ParseMetric(std::string_view name);

// Units with two values or more, each as its values per category.
struct AlphaUnits {
    std::vector<int32_t> categories;  // ascending
    std::vector<int32_t> valueCounts;  // m_u
    std::vector<size_t> firstEntry;    // unit u's entries: [firstEntry[u], firstEntry[u + 1])
    std::vector<CodeTally> entries;

    size_t UnitCount() const { return valueCounts.size(); }
    std::span<const CodeTally> Entries(size_t unit) const {
        return {entries.data() + firstEntry[unit], entries.data() + firstEntry[unit + 1]};
    }
};

// The pairable units of a study, in data order.
AlphaUnits PairableUnits(const UnitCounts& counts);
// A two-coder table as units: every filled cell is one kind of unit, `weights` its count.
AlphaUnits TableUnits(const PairTable& table, std::vector<double>& weights);

// Why the metric cannot apply to these codes at all, or none.
std::optional<Reason> MetricNotApplicable(std::span<const int32_t> categories,
                                                    AlphaMetric metric);

// α of the units, each counted with its weight; holds its own scratch space, so one
// computer serves one thread.
class AlphaComputer {
public:
    // kOnce: one α; kManyReplicates: many weightings of few units, which pay for laying the
    // units out for speed first.
    enum Use { kOnce, kManyReplicates };
    AlphaComputer(const AlphaUnits& units, AlphaMetric metric, Use use = kOnce);
    // None when D_e = 0 (a single value throughout).
    std::optional<double> Alpha(std::span<const double> weights);

private:
    std::optional<double> Nominal(std::span<const double> weights);
    std::optional<double> Ordinal(std::span<const double> weights);
    std::optional<double> Interval(std::span<const double> weights);
    std::optional<double> Ratio(std::span<const double> weights);
    // n_c of the weighted units into categoryTotals_; false when they fill fewer than two
    // categories (D_e = 0, decided on counts, not on sums that rounding could leave off 0).
    bool TotalPerCategory(std::span<const double> weights, bool countFilled = true);
    // The units with a weight, in unit order, into drawn_: later loops visit only them.
    std::span<const uint32_t> CollectDrawn(std::span<const double> weights);
    void BuildUnitGram();

    const AlphaUnits& units_;
    AlphaMetric metric_;
    std::vector<int32_t> soleCategory_;  // a unit's only category, -1 when it has several
    std::vector<double> values_;         // m_u
    std::vector<double> denseCounts_;    // r_uc, unit by unit, when there are few categories
    std::vector<double> unitTerm_;       // nominal: agreeing mass; interval, ratio: D_o share
    std::vector<double> sum1_;           // interval: Σ r x per unit
    std::vector<double> sum2_;           // interval: Σ r x² per unit
    std::vector<double> categoryTotals_;  // n_c of the current weights
    std::vector<double> midranks_;        // ordinal
    std::vector<double> unitScale_;       // ordinal: 2m / (m − 1)
    std::vector<double> inverseValues_;   // ordinal: 1 / m
    std::vector<uint32_t> drawn_;
    bool sumsInRows_ = false;  // nominal: m_u and the agreeing mass in the rows' last columns
    // Ratio, where units are far fewer than categories: G_uv = Σ_ck r_uc r_vk δ²_ck, so that
    // the expected disagreement of a weighting costs units², not categories².
    std::vector<double> unitGram_;
};

// α with its reason when not defined.
Figure KrippendorffAlpha(const AlphaUnits& units, AlphaMetric metric);

}  // namespace ratemark::agreement
