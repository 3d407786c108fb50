#include "agreement/analysis_limits.h"

#include <cmath>

#include "text/decimal_text.h"

namespace ratemark::agreement {
namespace {

// The shortest decimal that reads back as the same double, with "." whatever the locale.
std::string Shortest(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return ShortestText(value);
}

}  // namespace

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
