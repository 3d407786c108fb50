#pragma once
// The steps of a run, in the order the run takes them. Each returns 1 (or a count) for
// success and 0 or -1 for failure, after its message has been shown.
#include <cstdint>
#include <span>
#include <string_view>

#include "records.h"
#include "run_context.h"

namespace ratemark {

// Ends every report that got past the reader, with or without a summary before it.
inline constexpr std::string_view kReferenceLine =
    "\n\nFormeln in Hubert, L. (1977): Kappa revisited, Psychological Bulletin 84:289-297\n ";

// Empties the report, writes its header and fills context.dataSet. -1 when the report
// cannot be written at all (the run has nothing to show then).
int32_t ReadInputData(RunContext& context, std::string_view dataText);
// Every pair of coders: heading, cross table, coefficients; then the summary.
int32_t ComputeAllPairs(RunContext& context);
int32_t CrossTabulatePair(RunContext& context, PairRecord& record);
int32_t ComputePairKappa(RunContext& context, PairRecord& record);
int32_t ComputeOverallKappa(RunContext& context, std::span<const PairRecord> pairs);

}  // namespace ratemark
