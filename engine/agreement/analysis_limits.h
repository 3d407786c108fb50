#pragma once
// The bounds of the analysis options that a user types: checked before the analysis starts,
// so that a mistyped number is a message, not an allocation of gigabytes or an exception
// from a quantile function.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "agreement/reasons.h"
#include "ratings.h"

namespace ratemark::agreement {

struct AnalysisOptions;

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

// What the memory check knows of a study before its analysis begins.
struct AnalysisShape {
    int64_t codedCells = 0;   // the codes given (units x coders where every coder coded every unit)
    int64_t coders = 0;
    int64_t largestUnit = 0;  // the most codes one unit has: every pair of its coders shares it
    uint64_t codePairs = 0;   // pairs of codes within a unit, over all units: the pairs' tallying
    bool pairsHeld = true;    // every chosen pair's figures kept until written
    bool everyPair = true;    // all pairs chosen (--pairs all, or shared by at least one unit)
    bool sharingPairs = false;  // otherwise: the pairs sharing a unit chosen
    size_t weightSchemes = 0;
};

// The shape of `ratings` under `options` (their pair choice, or the default for the coders).
AnalysisShape ShapeOf(const Ratings& ratings, const AnalysisOptions& options);

// The least memory the analysis holds at once: a category position for every code given, and
// the chosen pairs it is certain to keep until they are written — every pair's figures (with a
// block per weight scheme) where they are held, otherwise the table of each pair that certainly
// shares a unit (those of the largest unit's coders). A lower bound, so that a refusal is
// certain; what grows with the categories is left to the allocation itself. Saturates instead
// of overflowing.
uint64_t LeastAnalysisMemory(const AnalysisShape& shape);

// Beyond this many pairs of coders that may share a unit (the fewer of all pairs and of the
// pairs of codes within units) a run is refused: each is tallied on its own, and ten thousand
// coders of a few units each would take minutes, a hundred thousand hours. Every crowd of 10^7
// ratings with three codes to a unit stays below it.
inline constexpr uint64_t kMaxSharingPairs = 20'000'000;

// A reason "too_many_pairs" naming the coders, the pairs and the bound when more pairs than
// kMaxSharingPairs may share a unit; nothing otherwise.
std::optional<Reason> CheckAnalysisWork(const AnalysisShape& shape);

// A reason "not_enough_memory" naming the coders, the pairs and both sizes when that least
// memory exceeds `available`; nothing when it fits or when `available` is unknown.
std::optional<Reason> CheckAnalysisMemory(const AnalysisShape& shape, std::optional<uint64_t> available);

}  // namespace ratemark::agreement
