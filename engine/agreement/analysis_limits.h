#pragma once
// The bounds of the analysis options that a user types: checked before the analysis starts,
// so that a mistyped number is a message, not an allocation of gigabytes or an exception
// from a quantile function.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "agreement/reasons.h"

namespace ratemark::agreement {

// The bootstrap keeps 24 bytes per replicate (its result and the sorted alphas): 240 MB here,
// a thousand times the usual 10000, where every further replicate changes no printed digit.
inline constexpr int64_t kMaxBootstrapReplicates = 10'000'000;
// Beyond these the interval's quantile is 0.5 or 1 in double precision: the normal quantile
// of 1 overflows, and a confidence of 1e-17 gives an interval of width 0. Six nines keep the
// t quantile of one degree of freedom finite (about 6e5) and the decimal bounds exact to read.
inline constexpr double kMinConfidence = 0.000001;
inline constexpr double kMaxConfidence = 0.999999;

// Why the options cannot be used, in English, naming the bound; nothing when they can.
// Replicates 0 mean no bootstrap. NaN and infinities are refused.
std::optional<std::string> CheckAnalysisOptions(int64_t bootstrapReplicates, double confidence);

// The least memory the analysis of `units` and `coders` holds at once: each coder's row of
// category positions, and every pair's figures (with a block per weight scheme) until they are
// written. A lower bound, so that a refusal is certain; what grows with the categories is left
// to the allocation itself. Saturates instead of overflowing.
uint64_t LeastAnalysisMemory(int64_t units, int64_t coders, size_t weightSchemes);

// A reason "not_enough_memory" naming the coders, the pairs and both sizes when that least
// memory exceeds `available`; nothing when it fits or when `available` is unknown.
std::optional<Reason> CheckAnalysisMemory(int64_t units, int64_t coders, size_t weightSchemes,
                                          std::optional<uint64_t> available);

}  // namespace ratemark::agreement
