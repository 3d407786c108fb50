#pragma once
// Partial credit between categories (Gwet 2014, ch. 3): one q × q matrix over the sorted codes
// of the whole data, so that a pair's weights do not change with the codes it happened to use.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agreement/reasons.h"

namespace ratemark::agreement {

enum class WeightScheme {
    kIdentity,
    kLinear,
    kQuadratic,
    kOrdinal,
    kRadical,
    kRatio,
    kCircular,
    kBipolar,
    kCustom,
};
inline constexpr std::array<WeightScheme, 9> kWeightSchemes = {
    WeightScheme::kIdentity, WeightScheme::kLinear,  WeightScheme::kQuadratic,
    WeightScheme::kOrdinal,  WeightScheme::kRadical, WeightScheme::kRatio,
    WeightScheme::kCircular, WeightScheme::kBipolar, WeightScheme::kCustom};

std::string_view WeightSchemeName(WeightScheme scheme);  // "identity", "linear", …
std::optional<WeightScheme> ParseWeightScheme(std::string_view name);

struct WeightMatrix {
    WeightScheme scheme = WeightScheme::kIdentity;
    std::vector<int32_t> codes;  // ascending: every code of the whole data
    // w_kl, q × q row-major, rows = the first coder's code; empty when `reason` is set.
    std::vector<double> w;
    // Why there are no weights, and so no weighted figure; empty otherwise.
    Reason reason;
    // T_w = Σ_kl w_kl, read by every pair: summed once here rather than q² times per pair.
    double total = 0.0;

    bool Defined() const { return reason.empty(); }
    size_t CategoryCount() const { return codes.size(); }
    double At(size_t k, size_t l) const { return w[k * codes.size() + l]; }
};

// A weighted chance agreement that is 1 in exact arithmetic (full credit between every pair of
// codes used) may round to either side of 1; a real one stays far further from 1 than this.
inline double ExpectedAgreementRounded(double pe) { return pe > 1.0 - 1e-12 ? 1.0 : pe; }

// The scheme's weights over `codes` (ascending, distinct). A custom scheme needs its matrix:
// see CustomWeightMatrix and ParseWeightMatrixText.
WeightMatrix BuildWeights(WeightScheme scheme, std::span<const int32_t> codes);

// A custom matrix, or the message why it was refused, in English and in German.
struct CustomWeights {
    std::optional<WeightMatrix> matrix;
    std::string message;  // empty when `matrix` is set
    std::string german;
};

// Checks a q × q row-major matrix over `codes`: finite, 0 ≤ w ≤ 1, 1 on the diagonal;
// asymmetry is allowed (rows are the first coder's codes).
CustomWeights CustomWeightMatrix(std::span<const int32_t> codes, std::span<const double> w);

// A custom matrix from a text: one row per line in ascending code order, the weights of a row
// separated by spaces or tabs; blank lines are skipped.
CustomWeights ParseWeightMatrixText(std::string_view text, std::span<const int32_t> codes);

}  // namespace ratemark::agreement
