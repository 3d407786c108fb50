/*
 * Bounds an analysis before it runs. ShapeOf reduces the ratings and options to a few counts, and
 * the work check and the memory check read only those counts, so neither touches the ratings
 * again. The work check compares the pairs that may share a unit with a fixed maximum; the memory
 * check compares a lower bound in bytes with what is available. Option values are checked
 * separately, without a shape. An empty result means that the check found no objection.
 */
#include "agreement/analysis_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "agreement/analysis.h"
#include "agreement/available_memory.h"

#include "text/decimal_text.h"

namespace ratemark::agreement {
namespace {

// The shortest decimal that reads back as the same double, with "." whatever the locale.
std::string Shortest(double value) {
    // NaN and the infinities are spelled out here because a refused confidence may be one of them
    // and still has to appear in the message.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return ShortestText(value);
}

constexpr uint64_t kAllBytes = std::numeric_limits<uint64_t>::max();

// Both helpers stick at the largest uint64_t instead of wrapping, so a huge study can't look
// small. The test on a also keeps the division from dividing by zero.
uint64_t Times(uint64_t a, uint64_t b) { return a != 0 && b > kAllBytes / a ? kAllBytes : a * b; }
uint64_t Plus(uint64_t a, uint64_t b) { return b > kAllBytes - a ? kAllBytes : a + b; }

// n(n - 1)/2, halving whichever factor is even before multiplying, so that saturation sets in only
// when the count itself doesn't fit. 6 coders give 3 * 5 = 15, 5 coders give 5 * 2 = 10; negative
// counts are taken as 0.
uint64_t PairCountOf(int64_t coders) {
    const auto n = static_cast<uint64_t>(std::max<int64_t>(coders, 0));
    return n < 2 ? 0 : Times(n % 2 == 0 ? n / 2 : n, n % 2 == 0 ? n - 1 : (n - 1) / 2);
}

}  // namespace

AnalysisShape ShapeOf(const Ratings& ratings, const AnalysisOptions& options) {
    AnalysisShape shape;
    shape.coders = ratings.CoderCount();
    if (ratings.CodedOnly()) {
        shape.codedCells = static_cast<int64_t>(ratings.cells.size());
        for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
            const auto given = static_cast<int64_t>(ratings.UnitCells(unit).size());
            shape.largestUnit = std::max(shape.largestUnit, given);
            // A unit with 4 codes adds 6 pairs. Two coders who meet in several units are counted
            // once per unit, so the sum can exceed the number of distinct pairs.
            shape.codePairs = Plus(shape.codePairs, PairCountOf(given));
        }
    } else {
        const size_t coders = ratings.coderNames.size();
        for (size_t start = 0; start + coders <= ratings.codes.size(); start += coders) {
            const auto given = std::count_if(ratings.codes.begin() + static_cast<std::ptrdiff_t>(start),
                                             ratings.codes.begin() + static_cast<std::ptrdiff_t>(start + coders),
                                             [](int32_t code) { return code != kMissingCode; });
            shape.codedCells += given;
            shape.largestUnit = std::max<int64_t>(shape.largestUnit, given);
            shape.codePairs = Plus(shape.codePairs, PairCountOf(given));
        }
    }
    const PairSelection selection = options.pairs.value_or(DefaultPairSelection(ratings.CoderCount()));
    shape.pairsHeld = options.holdPairs;
    shape.everyPair = selection.choice == PairChoice::kAll;
    // With a minimum above 1 neither flag is set: sharing the largest unit proves only one shared
    // unit, so no pair is certain to be chosen.
    shape.sharingPairs = selection.choice == PairChoice::kShared && selection.minShared <= 1;
    shape.weightSchemes = options.weights.size() + (options.customWeights ? 1 : 0);
    return shape;
}

uint64_t LeastAnalysisMemory(const AnalysisShape& shape) {
    const uint64_t positions = Times(static_cast<uint64_t>(std::max<int64_t>(shape.codedCells, 0)), sizeof(int32_t));
    // Pairs that share the largest unit are tallied and, where chosen, kept.
    const uint64_t certainlySharing = std::min(PairCountOf(shape.largestUnit), PairCountOf(shape.coders));
    uint64_t pairs = 0;
    uint64_t perPair = 0;
    if (shape.pairsHeld) {
        // Held figures exist for every chosen pair, even one without a common unit, so choosing
        // all pairs counts them all.
        pairs = shape.everyPair ? PairCountOf(shape.coders) : shape.sharingPairs ? certainlySharing : 0;
        perPair = Plus(sizeof(PairFigures), Times(shape.weightSchemes, sizeof(WeightedPairFigures)));
    } else {
        // Without holding, even a choice of all pairs counts only those sure to share a unit, with
        // a single table cell each, which keeps the sum a lower bound.
        pairs = shape.everyPair || shape.sharingPairs ? certainlySharing : 0;
        perPair = sizeof(CoderPair) + sizeof(size_t) + sizeof(TableCell);
    }
    return Plus(positions, Times(pairs, perPair));
}

std::optional<Reason> CheckAnalysisWork(const AnalysisShape& shape) {
    // Each pair of codes in a unit makes at most one pair of coders share. 1000 coders with 200
    // units of 3 codes have 499500 pairs, but at most 600 of them can share a unit.
    const uint64_t mayShare = std::min(PairCountOf(shape.coders), shape.codePairs);
    if (mayShare <= kMaxSharingPairs) return std::nullopt;
    const std::string coders = std::to_string(shape.coders);
    const std::string pairs = std::to_string(PairCountOf(shape.coders));
    const std::string shared = std::to_string(mayShare);
    const std::string most = std::to_string(kMaxSharingPairs);
    return Reason{"too_many_pairs",
                  "the analysis of " + coders + " coders and " + pairs + " pairs would tally up to " + shared +
                      " pairs that share units, more than the " + most + " of one run",
                  "Die Analyse von " + coders + " Codierern und " + pairs + " Paaren m\u00FCsste bis zu " + shared +
                      " Paare mit gemeinsamen Einheiten ausz\u00E4hlen, mehr als die " + most + " eines Laufs"};
}

std::optional<Reason> CheckAnalysisMemory(const AnalysisShape& shape, std::optional<uint64_t> available) {
    const uint64_t needed = LeastAnalysisMemory(shape);
    const int64_t coders = shape.coders;
    const std::string counts = std::to_string(coders) + (coders == 1 ? " coder" : " coders") + " and " +
                               std::to_string(PairCountOf(coders)) + " pairs";
    const auto english = RefuseIfTooLarge(needed, "the analysis of " + counts, available);
    // A refusal comes back only when the available memory is known, which is what makes reading
    // *available below valid.
    if (!english) return std::nullopt;
    return Reason{"not_enough_memory", *english,
                  "Die Analyse von " + std::to_string(coders) + " Codierern und " + std::to_string(PairCountOf(coders)) +
                      " Paaren braucht " + SizeText(needed) + " Arbeitsspeicher, verf\u00FCgbar sind nur " +
                      SizeText(*available)};
}

std::optional<std::string> CheckAnalysisOptions(int64_t bootstrapReplicates, double confidence) {
    // Both ends are allowed, so 0 and the maximum itself pass.
    if (bootstrapReplicates < 0 || bootstrapReplicates > kMaxBootstrapReplicates) {
        return "the number of bootstrap replicates must be between 0 and 10000000, not " +
               std::to_string(bootstrapReplicates);
    }
    // Written so that NaN fails too.
    if (!(confidence >= kMinConfidence && confidence <= kMaxConfidence)) {
        return "the confidence must be between 0.000001 and 0.999999, not " + Shortest(confidence);
    }
    return std::nullopt;
}

}  // namespace ratemark::agreement
