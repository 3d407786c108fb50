#pragma once
// The bounds of the analysis options that a user types: checked before the analysis starts,
// so that a mistyped number is a message, not an allocation of gigabytes or an exception
// from a quantile function.
#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace ratemark::agreement
