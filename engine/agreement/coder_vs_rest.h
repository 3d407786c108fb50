#pragma once
// Each coder against the others' majority: does a coder agree with what the rest decided, and
// how much of the coders' disagreement involves that coder? Points at a coder who is off.
#include <cstdint>
#include <vector>

#include "agreement/distributions.h"
#include "agreement/figure.h"
#include "agreement/pair_table.h"
#include "agreement/unit_counts.h"
#include "ratings.h"

namespace ratemark::agreement {

// Why a coder's figures are not defined.

struct CoderVersusRest {
    int32_t coder = 0;
    // The coder's code against the other coders' majority code, over the units the coder coded
    // where one code has a strict majority among the other coders' codes (more than half of
    // them); a unit without such a code is not counted. Rows: the coder; columns: the majority.
    PairTable table;
    int64_t units = 0;        // n: the units of the table
    Figure percentAgreement;  // share of the n units where the coder gave the majority code
    Figure cohenKappa;        // Cohen's κ of the table, with its se, se0, z and interval
    // The coder's part of the observed nominal disagreement: over the units with two codes or
    // more, Σ_u (the other codes on u that differ from the coder's) / (m_u − 1), divided by
    // the same sum over all coders. Each ordered pair of differing codes counts once, for its
    // first coder, weighted 1 / (m_u − 1) as in α's coincidences, so the shares sum to 1; with
    // m codes on every unit they are the coder's share of all disagreeing ordered pairs.
    Figure disagreementShare;
};

// One record per coder, in coder order. `counts` must be CountUnits(ratings). One pass over the
// ratings; the tables cost their units, not coders × categories².
std::vector<CoderVersusRest> CodersVersusRest(const Ratings& ratings, const UnitCounts& counts,
                                              CriticalValues& critical);

}  // namespace ratemark::agreement
