#include "agreement/krippendorff_alpha.h"

#include <algorithm>

namespace ratemark::agreement {
namespace {
// Up to this many categories a unit's counts are a full row: adding rows beats following
// entries in the bootstrap's inner loop.
constexpr size_t kDenseCategories = 16;

// Up to this many units (the bootstrap's distinct patterns) the ratio metric's expected
// disagreement is read off a units × units table, where units are fewer than categories.
constexpr size_t kGramUnits = 2048;

// Rows of a fixed width (categories padded with zeros) let the compiler unroll and vectorise.
size_t DenseWidth(size_t categories) { return categories <= 8 ? 8 : kDenseCategories; }

template <size_t Width>
void AddRows(std::span<const double> weights, const double* rows, double* totals) {
    double sums[Width] = {};
    for (size_t u = 0; u < weights.size(); ++u) {
        const double w = weights[u];
        const double* row = rows + u * Width;
        for (size_t c = 0; c < Width; ++c) sums[c] += w * row[c];
    }
    for (size_t c = 0; c < Width; ++c) totals[c] = sums[c];
}
}  // namespace

std::string_view MetricName(AlphaMetric metric) {
    switch (metric) {
        case AlphaMetric::kNominal: return "nominal";
        case AlphaMetric::kOrdinal: return "ordinal";
        case AlphaMetric::kInterval: return "interval";
        case AlphaMetric::kRatio: return "ratio";
    }
    return "nominal";
}

std::optional<AlphaMetric> ParseMetric(std::string_view name) {
    for (const AlphaMetric metric : kAlphaMetrics) {
        if (MetricName(metric) == name) return metric;
    }
    return std::nullopt;
}

AlphaUnits PairableUnits(const UnitCounts& counts) {
    AlphaUnits units;
    units.categories = counts.categories;
    units.firstEntry.push_back(0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        if (counts.codeCounts[i] < 2) continue;
        const auto entries = counts.Entries(i);
        units.entries.insert(units.entries.end(), entries.begin(), entries.end());
        units.valueCounts.push_back(counts.codeCounts[i]);
        units.firstEntry.push_back(units.entries.size());
    }
    return units;
}

AlphaUnits TableUnits(const PairTable& table, std::vector<double>& weights) {
    AlphaUnits units;
    units.categories = table.codes;
    // sized once: every pair of a study comes here
    const size_t kinds = table.cells.size();
    units.entries.reserve(2 * kinds);
    units.valueCounts.reserve(kinds);
    units.firstEntry.reserve(kinds + 1);
    units.firstEntry.push_back(0);
    weights.clear();
    weights.reserve(kinds);
    for (const TableCell& cell : table.cells) {
        const int32_t first = std::min(cell.row, cell.column);
        const int32_t second = std::max(cell.row, cell.column);
        if (first == second) {
            units.entries.push_back({first, 2});
        } else {
            units.entries.push_back({first, 1});
            units.entries.push_back({second, 1});
        }
        units.valueCounts.push_back(2);
        units.firstEntry.push_back(units.entries.size());
        weights.push_back(static_cast<double>(cell.count));
    }
    return units;
}

std::optional<Reason> MetricNotApplicable(std::span<const int32_t> categories,
                                                    AlphaMetric metric) {
    if (metric == AlphaMetric::kRatio && !categories.empty() && categories.front() < 0) {
        return kNegativeCodeRatio;
    }
    return std::nullopt;
}

AlphaComputer::AlphaComputer(const AlphaUnits& units, AlphaMetric metric, Use use)
    : units_(units), metric_(metric) {
    const size_t count = units.UnitCount();
    soleCategory_.resize(count);
    for (size_t u = 0; u < count; ++u) {
        const auto entries = units.Entries(u);
        soleCategory_[u] = entries.size() == 1 ? entries.front().category : -1;
    }
    categoryTotals_.assign(units.categories.size(), 0.0);
    values_.assign(units.valueCounts.begin(), units.valueCounts.end());
    const size_t q = units.categories.size();
    if (q <= kDenseCategories && use == kManyReplicates) {
        const size_t width = DenseWidth(q);
        denseCounts_.assign(count * width, 0.0);
        for (size_t u = 0; u < count; ++u) {
            for (const CodeTally& entry : units.Entries(u)) {
                denseCounts_[u * width + static_cast<size_t>(entry.category)] = entry.count;
            }
        }
        categoryTotals_.assign(width, 0.0);
    }
    // Interval values relative to the middle category keep the sums of squares small.
    const double centre =
        units.categories.empty() ? 0.0 : units.categories[units.categories.size() / 2];
    auto value = [&](int32_t category) {
        return static_cast<double>(units.categories[static_cast<size_t>(category)]) - centre;
    };
    switch (metric) {
        case AlphaMetric::kNominal:
            unitTerm_.resize(count);
            for (size_t u = 0; u < count; ++u) {
                double agreeing = 0.0;
                for (const CodeTally& entry : units.Entries(u)) {
                    agreeing += static_cast<double>(entry.count) * (entry.count - 1.0);
                }
                unitTerm_[u] = agreeing / (units.valueCounts[u] - 1.0);
            }
            // m_u and the agreeing mass ride in two free columns of the rows: one pass over
            // the units then gives the category totals and both sums, added in the same order.
            if (!denseCounts_.empty() && q + 2 <= DenseWidth(q)) {
                const size_t width = DenseWidth(q);
                for (size_t u = 0; u < count; ++u) {
                    denseCounts_[u * width + q] = values_[u];
                    denseCounts_[u * width + q + 1] = unitTerm_[u];
                }
                sumsInRows_ = true;
            }
            break;
        case AlphaMetric::kOrdinal:
            midranks_.assign(units.categories.size(), 0.0);
            unitScale_.resize(count);
            inverseValues_.resize(count);
            for (size_t u = 0; u < count; ++u) {
                const double m = units.valueCounts[u];
                unitScale_[u] = 2.0 * m / (m - 1.0);
                inverseValues_[u] = 1.0 / m;
            }
            break;
        case AlphaMetric::kInterval:
            unitTerm_.resize(count);
            sum1_.resize(count);
            sum2_.resize(count);
            for (size_t u = 0; u < count; ++u) {
                const double m = units.valueCounts[u];
                double s1 = 0.0;
                double s2 = 0.0;
                for (const CodeTally& entry : units.Entries(u)) {
                    const double x = value(entry.category);
                    s1 += entry.count * x;
                    s2 += entry.count * x * x;
                }
                // Σ over ordered value pairs of (x_i − x_j)² = 2m Σ (x_i − mean)².
                const double mean = s1 / m;
                double spread = 0.0;
                for (const CodeTally& entry : units.Entries(u)) {
                    const double d = value(entry.category) - mean;
                    spread += entry.count * d * d;
                }
                unitTerm_[u] = 2.0 * m * spread / (m - 1.0);
                sum1_[u] = s1;
                sum2_[u] = s2;
            }
            break;
        case AlphaMetric::kRatio:
            unitTerm_.resize(count);
            for (size_t u = 0; u < count; ++u) {
                const auto entries = units.Entries(u);
                double disagreement = 0.0;
                for (size_t i = 0; i < entries.size(); ++i) {
                    for (size_t j = i + 1; j < entries.size(); ++j) {
                        const double c = units.categories[static_cast<size_t>(entries[i].category)];
                        const double k = units.categories[static_cast<size_t>(entries[j].category)];
                        const double ratio = (c - k) / (c + k);
                        disagreement += 2.0 * entries[i].count * entries[j].count * ratio * ratio;
                    }
                }
                unitTerm_[u] = disagreement / (units.valueCounts[u] - 1.0);
            }
            if (use == kManyReplicates && count <= kGramUnits && 2 * count < q) BuildUnitGram();
            break;
    }
}

void AlphaComputer::BuildUnitGram() {
    const size_t count = units_.UnitCount();
    const size_t q = units_.categories.size();
    unitGram_.assign(count * count, 0.0);
    std::vector<double> againstUnit(q);  // Σ_c r_uc δ²_ck for every category k
    for (size_t u = 0; u < count; ++u) {
        std::fill(againstUnit.begin(), againstUnit.end(), 0.0);
        for (const CodeTally& entry : units_.Entries(u)) {
            const double c = units_.categories[static_cast<size_t>(entry.category)];
            for (size_t k = 0; k < q; ++k) {
                if (k == static_cast<size_t>(entry.category)) continue;
                const double other = units_.categories[k];
                const double ratio = (c - other) / (c + other);
                againstUnit[k] += entry.count * ratio * ratio;
            }
        }
        for (size_t v = u; v < count; ++v) {
            double gram = 0.0;
            for (const CodeTally& entry : units_.Entries(v)) {
                gram += entry.count * againstUnit[static_cast<size_t>(entry.category)];
            }
            unitGram_[u * count + v] = gram;
            unitGram_[v * count + u] = gram;
        }
    }
}

std::optional<double> AlphaComputer::Alpha(std::span<const double> weights) {
    switch (metric_) {
        case AlphaMetric::kNominal: return Nominal(weights);
        case AlphaMetric::kOrdinal: return Ordinal(weights);
        case AlphaMetric::kInterval: return Interval(weights);
        case AlphaMetric::kRatio: return Ratio(weights);
    }
    return std::nullopt;
}

std::span<const uint32_t> AlphaComputer::CollectDrawn(std::span<const double> weights) {
    drawn_.resize(weights.size());
    size_t count = 0;
    // Without a branch: a third of the units are undrawn, at random.
    for (size_t u = 0; u < weights.size(); ++u) {
        drawn_[count] = static_cast<uint32_t>(u);
        count += weights[u] != 0.0 ? 1 : 0;
    }
    return {drawn_.data(), count};
}

bool AlphaComputer::TotalPerCategory(std::span<const double> weights, bool countFilled) {
    std::fill(categoryTotals_.begin(), categoryTotals_.end(), 0.0);
    if (!denseCounts_.empty()) {
        // No test for undrawn units: a third of them are, at random, and a mispredicted
        // branch costs more than adding a row of zeros.
        if (DenseWidth(units_.categories.size()) == 8) {
            AddRows<8>(weights, denseCounts_.data(), categoryTotals_.data());
        } else {
            AddRows<kDenseCategories>(weights, denseCounts_.data(), categoryTotals_.data());
        }
    } else {
        for (const uint32_t u : CollectDrawn(weights)) {
            const double w = weights[u];
            for (const CodeTally& entry : units_.Entries(u)) {
                categoryTotals_[static_cast<size_t>(entry.category)] += w * entry.count;
            }
        }
    }
    if (!countFilled) return true;
    int32_t filled = 0;
    for (size_t c = 0; c < units_.categories.size(); ++c) filled += categoryTotals_[c] > 0.0 ? 1 : 0;
    return filled >= 2;
}

namespace {
// α = 1 − D_o / D_e with D_o = observed / n and D_e = expected / (n (n − 1)).
std::optional<double> AlphaOf(double n, double observed, double expected) {
    if (!(expected > 0.0)) return std::nullopt;
    return 1.0 - (n - 1.0) * observed / expected;
}
}  // namespace

std::optional<double> AlphaComputer::Nominal(std::span<const double> weights) {
    if (!TotalPerCategory(weights)) return std::nullopt;
    const size_t q = units_.categories.size();
    double n = 0.0;
    double agreeing = 0.0;
    if (sumsInRows_) {
        n = categoryTotals_[q];
        agreeing = categoryTotals_[q + 1];
    } else {
        for (size_t u = 0; u < weights.size(); ++u) {
            n += weights[u] * values_[u];
            agreeing += weights[u] * unitTerm_[u];
        }
    }
    double squares = 0.0;
    for (size_t c = 0; c < q; ++c) squares += categoryTotals_[c] * categoryTotals_[c];
    return AlphaOf(n, n - agreeing, n * n - squares);
}

std::optional<double> AlphaComputer::Interval(std::span<const double> weights) {
    double n = 0.0;
    double observed = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    // D_e = 0 exactly when every value drawn is the same: decided on categories, not sums.
    int32_t onlyCategory = -2;
    for (const uint32_t u : CollectDrawn(weights)) {
        const double w = weights[u];
        if (onlyCategory != -1) {
            onlyCategory = onlyCategory == -2 || onlyCategory == soleCategory_[u] ? soleCategory_[u] : -1;
        }
        n += w * values_[u];
        observed += w * unitTerm_[u];
        s1 += w * sum1_[u];
        s2 += w * sum2_[u];
    }
    if (onlyCategory != -1) return std::nullopt;
    // Σ_ck n_c n_k (c − k)² = 2 (n Σ n_c c² − (Σ n_c c)²).
    return AlphaOf(n, observed, 2.0 * (n * s2 - s1 * s1));
}

std::optional<double> AlphaComputer::Ordinal(std::span<const double> weights) {
    TotalPerCategory(weights, false);
    // The ordinal distance of c and k is the distance of their midranks
    // M_c = Σ_{g<c} n_g + n_c / 2, so ordinal α is interval α on midranks. One pass over the
    // categories: the midranks' spread is of the order n³, far above the rounding of the sums.
    double n = 0.0;
    double weighted = 0.0;
    double squares = 0.0;
    int32_t filled = 0;
    for (size_t c = 0; c < units_.categories.size(); ++c) {
        const double total = categoryTotals_[c];
        const double midrank = n + total / 2.0;
        midranks_[c] = midrank;
        n += total;
        weighted += total * midrank;
        squares += total * midrank * midrank;
        filled += total > 0.0 ? 1 : 0;
    }
    if (filled < 2) return std::nullopt;
    const double expected = 2.0 * (n * squares - weighted * weighted);
    double observed = 0.0;
    for (const uint32_t u : CollectDrawn(weights)) {
        if (soleCategory_[u] >= 0) continue;  // one value only: no disagreement
        // One pass, relative to the unit's first midrank so that the sums stay small.
        const auto entries = units_.Entries(u);
        const double origin = midranks_[static_cast<size_t>(entries.front().category)];
        double sum = 0.0;
        double unitSquares = 0.0;
        for (const CodeTally& entry : entries) {
            const double d = midranks_[static_cast<size_t>(entry.category)] - origin;
            sum += entry.count * d;
            unitSquares += entry.count * d * d;
        }
        observed += weights[u] * unitScale_[u] * (unitSquares - sum * sum * inverseValues_[u]);
    }
    return AlphaOf(n, observed, expected);
}

std::optional<double> AlphaComputer::Ratio(std::span<const double> weights) {
    if (!TotalPerCategory(weights)) return std::nullopt;
    double n = 0.0;
    double observed = 0.0;
    for (const uint32_t u : CollectDrawn(weights)) {
        n += weights[u] * values_[u];
        observed += weights[u] * unitTerm_[u];
    }
    if (!unitGram_.empty()) {
        // Σ_uv w_u w_v G_uv over the units drawn.
        const size_t count = units_.UnitCount();
        const std::span<const uint32_t> drawn = CollectDrawn(weights);
        double expected = 0.0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const double* row = unitGram_.data() + drawn[i] * count;
            double across = 0.0;
            for (size_t j = i + 1; j < drawn.size(); ++j) across += row[drawn[j]] * weights[drawn[j]];
            const double w = weights[drawn[i]];
            expected += w * (row[drawn[i]] * w + 2.0 * across);
        }
        return AlphaOf(n, observed, expected);
    }
    // The ratio distance does not split into per-category sums: all pairs of used categories.
    double expected = 0.0;
    const size_t q = units_.categories.size();
    for (size_t a = 0; a < q; ++a) {
        if (categoryTotals_[a] == 0.0) continue;
        const double c = units_.categories[a];
        for (size_t b = a + 1; b < q; ++b) {
            if (categoryTotals_[b] == 0.0) continue;
            const double k = units_.categories[b];
            const double ratio = (c - k) / (c + k);
            expected += 2.0 * categoryTotals_[a] * categoryTotals_[b] * ratio * ratio;
        }
    }
    return AlphaOf(n, observed, expected);
}

Figure KrippendorffAlpha(const AlphaUnits& units, AlphaMetric metric) {
    if (const auto why = MetricNotApplicable(units.categories, metric)) {
        return Figure::NotDefined(*why);
    }
    if (units.UnitCount() == 0) return Figure::NotDefined(kNoPairableUnit);
    AlphaComputer computer(units, metric, AlphaComputer::kOnce);
    const std::vector<double> everyUnitOnce(units.UnitCount(), 1.0);
    const std::optional<double> alpha = computer.Alpha(everyUnitOnce);
    if (!alpha) return Figure::NotDefined(kOneCategoryOnly);
    return Figure::Estimate(*alpha);
}

}  // namespace ratemark::agreement
