#pragma once
// Krippendorff's coincidence matrix (Krippendorff 2011), and α's observed and expected
// disagreement split by category, so that a reader sees which codes carry the disagreement.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "agreement/krippendorff_alpha.h"
#include "agreement/metric_distance.h"
#include "agreement/unit_counts.h"

namespace ratemark::agreement {

struct CoincidenceCell {
    int32_t row;     // position in Coincidences::codes
    int32_t column;  // position in Coincidences::codes
    double count;    // o_ck > 0
};

// o_ck = Σ_u (ordered c–k value pairs in u) / (m_u − 1) over the units with m_u ≥ 2 codes.
// Only filled cells are kept: a study with thousands of codes costs its pairs, not q².
struct Coincidences {
    // Every code of the data, ascending, as the study's categories; a code found only on
    // units with one code has n_c = 0.
    std::vector<int32_t> codes;
    std::vector<CoincidenceCell> cells;  // row by row, columns ascending; symmetric
    std::vector<double> totals;          // n_c = Σ_k o_ck
    double n = 0.0;                      // Σ_c n_c: the pairable values

    // All codes.size()² cells, row-major.
    std::vector<double> DenseCounts() const;
};

Coincidences CountCoincidences(const UnitCounts& counts);

// D_e,c = Σ_k n_c n_k δ²_ck / (n (n − 1)) for each category, n = Σ totals ≥ 2: O(q) for the
// nominal, ordinal and interval metrics, O(q²) for the ratio metric.
std::vector<double> ExpectedDisagreementByCategory(std::span<const double> totals,
                                                   const SquaredDistances& distances);

struct CategoryDisagreement {
    int32_t code = 0;
    double observed = 0.0;  // D_o,c = Σ_k o_ck δ²_ck / n
    double expected = 0.0;  // D_e,c = Σ_k n_c n_k δ²_ck / (n (n − 1))
};

// Σ_c D_o,c = D_o and Σ_c D_e,c = D_e, so α = 1 − D_o / D_e.
struct DisagreementByCategory {
    AlphaMetric metric = AlphaMetric::kNominal;
    std::optional<double> observed;  // D_o
    std::optional<double> expected;  // D_e
    std::vector<CategoryDisagreement> categories;  // the coincidences' codes; empty with a reason
    Reason reason;  // why there are no figures
};

DisagreementByCategory CategoryDisagreements(const Coincidences& coincidences, AlphaMetric metric);

}  // namespace ratemark::agreement
