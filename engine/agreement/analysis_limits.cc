#include "agreement/analysis_limits.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "agreement/analysis.h"
#include "agreement/available_memory.h"

namespace ratemark::agreement {
namespace {

// The shortest decimal that reads back as the same double, with "." whatever the locale.
std::string Shortest(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

constexpr uint64_t kAllBytes = std::numeric_limits<uint64_t>::max();

uint64_t Times(uint64_t a, uint64_t b) { return a != 0 && b > kAllBytes / a ? kAllBytes : a * b; }
uint64_t Plus(uint64_t a, uint64_t b) { return b > kAllBytes - a ? kAllBytes : a + b; }

uint64_t PairCountOf(int64_t coders) {
    const auto n = static_cast<uint64_t>(std::max<int64_t>(coders, 0));
    return n < 2 ? 0 : Times(n % 2 == 0 ? n / 2 : n, n % 2 == 0 ? n - 1 : (n - 1) / 2);
}

}  // namespace

uint64_t LeastAnalysisMemory(int64_t units, int64_t coders, size_t weightSchemes) {
    const auto unitCount = static_cast<uint64_t>(std::max<int64_t>(units, 0));
    const auto coderCount = static_cast<uint64_t>(std::max<int64_t>(coders, 0));
    const uint64_t positions = Times(Times(unitCount, coderCount), sizeof(int32_t));
    const uint64_t perPair = Plus(sizeof(PairFigures), Times(weightSchemes, sizeof(WeightedPairFigures)));
    return Plus(positions, Times(PairCountOf(coders), perPair));
}

std::optional<Reason> CheckAnalysisMemory(int64_t units, int64_t coders, size_t weightSchemes,
                                          std::optional<uint64_t> available) {
    const uint64_t needed = LeastAnalysisMemory(units, coders, weightSchemes);
    const std::string counts = std::to_string(coders) + (coders == 1 ? " coder" : " coders") + " and " +
                               std::to_string(PairCountOf(coders)) + " pairs";
    const auto english = RefuseIfTooLarge(needed, "the analysis of " + counts, available);
    if (!english) return std::nullopt;
    return Reason{"not_enough_memory", *english,
                  "Die Analyse von " + std::to_string(coders) + " Codierern und " + std::to_string(PairCountOf(coders)) +
                      " Paaren braucht " + SizeText(needed) + " Arbeitsspeicher, verf\u00FCgbar sind nur " +
                      SizeText(*available)};
}

std::optional<std::string> CheckAnalysisOptions(int64_t bootstrapReplicates, double confidence) {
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
