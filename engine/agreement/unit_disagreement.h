#pragma once
// How much each unit contributes to α's observed disagreement, and which units the coders
// disagree on most: the units to look at again first.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agreement/krippendorff_alpha.h"
#include "agreement/unit_counts.h"
#include "ratings.h"

namespace ratemark::agreement {

// Why a unit has no figures, or no relative disagreement and rank.

struct UnitDisagreement {
    std::string unit;   // the data's unit id, or the data row counted from 1
    int32_t row = 0;    // data row, from 0
    int32_t codes = 0;  // m_u
    // d_u: mean δ² over the unit's m_u (m_u − 1) ordered pairs of codes.
    std::optional<double> disagreement;
    std::optional<double> share;     // m_u d_u / n: Σ_u share_u = D_o
    std::optional<double> relative;  // d_u / D_e: 0 the codes agree, 1 chance-level disagreement
    std::optional<int32_t> rank;     // 1 = largest relative disagreement; ties in data order
    // Why a figure above is not defined: one of a few fixed texts, not a string per unit, as a
    // study may have millions of units.
    const Reason* reason = nullptr;  // why the figures are missing; none when given
};

struct UnitDisagreements {
    AlphaMetric metric = AlphaMetric::kNominal;
    std::optional<double> observed;  // D_o
    std::optional<double> expected;  // D_e
    Reason reason;                   // why D_o and D_e are not defined
    std::vector<UnitDisagreement> units;  // every data row, in data order (see below)
    int64_t rows = 0;                     // data rows, whether listed or not
};

// `counts` must be CountUnits(ratings). O(codes) for the nominal, ordinal and interval metrics,
// O(Σ_u distinct codes of u²) for the ratio metric, plus the sort of the ranks.
// With `rankedUpTo`, `units` lists only the units of rank 1 … rankedUpTo, in data order: a
// document that shows no more of millions of units need not hold a record for each.
UnitDisagreements DisagreementPerUnit(const Ratings& ratings, const UnitCounts& counts,
                                      AlphaMetric metric, std::optional<int64_t> rankedUpTo = std::nullopt);

}  // namespace ratemark::agreement
