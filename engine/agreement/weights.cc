/*
 * Builds the matrix of agreement weights for a study's codes, from a named scheme or from a user's
 * own numbers. BuildWeights fills the square by formula, and two of the schemes first write raw
 * disagreements that ScaleDisagreements turns into weights. Custom text goes through
 * ParseWeightMatrixText, which splits and reads it, and then CustomWeightMatrix, which holds the
 * rules for the values. The codes must be ascending and distinct, since the first and last are
 * taken as the extremes. A matrix that can't be used carries a reason, while refused custom input
 * carries a message in English and German.
 */
#include "agreement/weights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "agreement/figure.h"
#include "text/decimal_text.h"

namespace ratemark::agreement {
namespace {

// Indexed by the value of WeightScheme, so the order here must follow the enum's.
constexpr std::array<std::string_view, 9> kSchemeNames = {"identity", "linear",  "quadratic",
                                                          "ordinal",  "radical", "ratio",
                                                          "circular", "bipolar", "custom"};

// w_kl = 1 − d_kl / max_{k≠l} d_kl for a disagreement d that is 0 on the diagonal.
void ScaleDisagreements(std::vector<double>& w, size_t q) {
    // Only cells off the diagonal count, and with distinct codes at least one of them is above 0.
    // That keeps the division below from being 0 / 0.
    double largest = 0.0;
    for (size_t i = 0; i < q; ++i) {
        for (size_t j = 0; j < q; ++j) {
            if (i != j) largest = std::max(largest, w[i * q + j]);
        }
    }
    for (size_t i = 0; i < q; ++i) {
        // The most distant pair gets weight 0: with a largest disagreement of 4, a disagreement of
        // 1 becomes 0.75. The diagonal is set to 1 outright.
        for (size_t j = 0; j < q; ++j) w[i * q + j] = i == j ? 1.0 : 1.0 - w[i * q + j] / largest;
    }
}

double Total(const std::vector<double>& w) {
    double total = 0.0;
    for (const double weight : w) total += weight;
    return total;
}

std::string FormatNumber(double value) { return ShortestText(value); }

// "3 codes (1, 2, 3)"; a long list is cut, the count says how many.
std::string DescribeCodes(std::span<const int32_t> codes) {
    constexpr size_t kShown = 12;
    std::string text = std::to_string(codes.size()) + (codes.size() == 1 ? " code (" : " codes (");
    for (size_t i = 0; i < std::min(codes.size(), kShown); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(codes[i]);
    }
    if (codes.size() > kShown) text += ", …";
    return text + ")";
}

// Rows and columns are counted from 1, as a reader of the matrix would count them.
std::string Cell(size_t row, size_t column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
           " of the weight matrix: ";
}

// The same in German, for the desktop program.
std::string DescribeCodesGerman(std::span<const int32_t> codes) {
    std::string text = DescribeCodes(codes);
    // Everything before the bracket is replaced, so "3 codes (1, 2, 3)" becomes "3 Codes (1, 2,
    // 3)" and the list and its cut stay the same in both languages.
    text.replace(0, text.find('('), std::to_string(codes.size()) + (codes.size() == 1 ? " Code " : " Codes "));
    return text;
}

std::string CellGerman(size_t row, size_t column) {
    return "Zeile " + std::to_string(row + 1) + ", Spalte " + std::to_string(column + 1) + " der Gewichtsmatrix: ";
}

// No matrix plus both messages is how a refusal looks to the caller; success is the reverse, a
// matrix with empty messages.
CustomWeights Refused(std::string message, std::string german) {
    return {std::nullopt, std::move(message), std::move(german)};
}

// A carriage return counts as blank, so files with Windows line ends read like others. The result
// is a view into the caller's text, not a copy.
std::string_view Trimmed(std::string_view line) {
    constexpr std::string_view kBlank = " \t\r\v\f";
    const size_t first = line.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(kBlank) - first + 1);
}

std::vector<std::string_view> Tokens(std::string_view line) {
    constexpr std::string_view kBlank = " \t\r\v\f";
    std::vector<std::string_view> tokens;
    size_t at = line.find_first_not_of(kBlank);
    while (at != std::string_view::npos) {
        // The last token has no blank after it; find_first_of then gives npos, which min turns
        // into the end of the line.
        const size_t end = std::min(line.find_first_of(kBlank, at), line.size());
        tokens.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(kBlank, end);
    }
    return tokens;
}

// A decimal number as a C-locale reader takes it, whatever the program's locale; none unless
// the whole token is the number.
std::optional<double> ParseNumber(std::string_view token) {
    // One leading plus is dropped before the parse, so "+0.5" is read as "0.5".
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    return ParseDecimal(token);
}

}  // namespace

std::string_view WeightSchemeName(WeightScheme scheme) {
    return kSchemeNames[static_cast<size_t>(scheme)];
}

std::optional<WeightScheme> ParseWeightScheme(std::string_view name) {
    for (const WeightScheme scheme : kWeightSchemes) {
        // The match is exact, so "Linear" isn't found.
        if (WeightSchemeName(scheme) == name) return scheme;
    }
    return std::nullopt;
}

WeightMatrix BuildWeights(WeightScheme scheme, std::span<const int32_t> codes) {
    WeightMatrix matrix;
    matrix.scheme = scheme;
    matrix.codes.assign(codes.begin(), codes.end());
    const size_t q = codes.size();
    // The size is checked before the scheme, because the ratio check reads codes.front(), which an
    // empty list doesn't have.
    if (q == 0) {
        matrix.reason = kNoCodes;
        return matrix;
    }
    if (q == 1) {
        matrix.reason = kOneCategoryOnly;
        return matrix;
    }
    if (scheme == WeightScheme::kCustom) {
        matrix.reason = kCustomWeightsNeedMatrix;
        return matrix;
    }
    // The codes are ascending, so the first one tells whether any is negative. With none below 0,
    // the sum of two different codes is above 0 and can be a divisor.
    if (scheme == WeightScheme::kRatio && codes.front() < 0) {
        matrix.reason = kRatioWeightsNegative;
        return matrix;
    }
    const auto x = [&](size_t k) { return static_cast<double>(codes[k]); };
    const double first = x(0);
    const double last = x(q - 1);
    // Above 0 for two or more distinct ascending codes; most schemes below divide by it.
    const double range = last - first;
    std::vector<double>& w = matrix.w;
    w.assign(q * q, 0.0);
    for (size_t k = 0; k < q; ++k) {
        for (size_t l = 0; l < q; ++l) {
            const double difference = x(k) - x(l);
            double& weight = w[k * q + l];
            switch (scheme) {
                case WeightScheme::kIdentity:
                    weight = k == l ? 1.0 : 0.0;
                    break;
                case WeightScheme::kLinear:
                    // Uses the values of the codes, not their ranks: for codes 1, 2, 3, 5 the
                    // range is 4, so 1 and 3 get 1 - 2 / 4 = 0.5.
                    weight = 1.0 - std::abs(difference) / range;
                    break;
                case WeightScheme::kQuadratic:
                    // Squaring forgives small differences more: 1 and 3 in the same codes get 1 -
                    // 4 / 16 = 0.75.
                    weight = 1.0 - difference * difference / (range * range);
                    break;
                case WeightScheme::kOrdinal: {
                    // Ranks only: M_kl = C(|k − l| + 1, 2), M_max = C(q, 2).
                    const double steps = static_cast<double>(k > l ? k - l : l - k);
                    const double most =
                        static_cast<double>(q) * (static_cast<double>(q) - 1.0) / 2.0;
                    // With four codes most is 6. Neighbours get 1 - 1 / 6 = 0.83, and the two
                    // ends, three steps apart, get 1 - 6 / 6 = 0.
                    weight = 1.0 - (steps + 1.0) * steps / 2.0 / most;
                    break;
                }
                case WeightScheme::kRadical:
                    // The root punishes small differences more than linear does: 2 apart in a
                    // range of 4 gives 1 - 1.41 / 2 = 0.29.
                    weight = 1.0 - std::sqrt(std::abs(difference)) / std::sqrt(range);
                    break;
                case WeightScheme::kRatio: {
                    if (k == l) {
                        weight = 1.0;  // also for the code 0, where the ratio would be 0/0
                        break;
                    }
                    const double ratio = difference / (x(k) + x(l));
                    // The lowest and highest code have the largest ratio, so dividing by it gives
                    // them weight 0. For codes 1, 2, 4 widest is 3 / 5; 1 and 2 have the ratio 1 /
                    // 3 and get 1 - 0.111 / 0.36 = 0.69.
                    const double widest = range / (last + first);
                    weight = 1.0 - ratio * ratio / (widest * widest);
                    break;
                }
                case WeightScheme::kCircular: {
                    // Scaled below; U = R + 1 puts the codes one step apart on a circle.
                    const double s = std::sin(std::numbers::pi * difference / (range + 1.0));
                    weight = s * s;
                    break;
                }
                // A step near an end of the scale counts for more than one in the middle. For
                // codes 1 to 5, 1 and 2 disagree by 1 / (1 * 7) = 0.14, but 2 and 3 by 1 / (3 * 5)
                // = 0.07; 1 and 5 reach 16 / (4 * 4) = 1, the largest.
                case WeightScheme::kBipolar: {
                    // Scaled below; the diagonal of the two end codes would be 0/0.
                    weight = k == l
                                 ? 0.0
                                 : difference * difference /
                                       ((x(k) + x(l) - 2.0 * first) * (2.0 * last - x(k) - x(l)));
                    break;
                }
                // kCustom has already returned above; the case completes the switch.
                case WeightScheme::kCustom:
                    break;
            }
        }
    }
    // The scaling needs the largest disagreement of the whole matrix, so it can't happen inside
    // the loops.
    if (scheme == WeightScheme::kCircular || scheme == WeightScheme::kBipolar) {
        ScaleDisagreements(w, q);
    }
    // Summed after the scaling, because AC2 and Brennan–Prediger take their chance agreement from
    // the final weights.
    matrix.total = Total(w);
    return matrix;
}

CustomWeights CustomWeightMatrix(std::span<const int32_t> codes, std::span<const double> w) {
    const size_t q = codes.size();
    if (q == 0) return Refused("the data have no codes to weigh", "die Daten haben keine Codes zum Gewichten");
    // The loops below index w as a full square, so its size has to be right first.
    if (w.size() != q * q) {
        return Refused("the weight matrix has " + std::to_string(w.size()) +
                           " weights; the data have " + DescribeCodes(codes) + ", so it needs " +
                           std::to_string(q) + " rows of " + std::to_string(q) + " weights",
                       "die Gewichtsmatrix hat " + std::to_string(w.size()) + " Gewichte; die Daten haben " +
                           DescribeCodesGerman(codes) + ", also braucht sie " + std::to_string(q) +
                           " Zeilen mit je " + std::to_string(q) + " Gewichten");
    }
    for (size_t row = 0; row < q; ++row) {
        for (size_t column = 0; column < q; ++column) {
            const double value = w[row * q + column];
            // This comes before the range check because comparisons with NaN are false, so a NaN
            // off the diagonal would pass as lying within 0 to 1.
            if (!std::isfinite(value)) {
                return Refused(Cell(row, column) + FormatNumber(value) + " is not a finite number",
                               CellGerman(row, column) + FormatNumber(value) + " ist keine endliche Zahl");
            }
            if (value < 0.0 || value > 1.0) {
                return Refused(Cell(row, column) + FormatNumber(value) + " is outside 0 to 1",
                               CellGerman(row, column) + FormatNumber(value) + " liegt nicht zwischen 0 und 1");
            }
            // Other code relies on a diagonal of exactly 1, such as the 1 that ObserveWeighted
            // takes off for a coder's own code. Symmetry isn't demanded: w_kl and w_lk may differ.
            if (row == column && value != 1.0) {
                return Refused(Cell(row, column) + FormatNumber(value) +
                                   " on the diagonal; a code's weight with itself must be 1",
                               CellGerman(row, column) + FormatNumber(value) +
                                   " auf der Diagonale; das Gewicht eines Codes mit sich selbst muss 1 sein");
            }
        }
    }
    WeightMatrix matrix;
    matrix.scheme = WeightScheme::kCustom;
    matrix.codes.assign(codes.begin(), codes.end());
    // A single code with weight 1 is accepted as input, but no agreement can be computed from it.
    // The matrix is returned with a reason and no weights, as BuildWeights does.
    if (q == 1) {
        matrix.reason = kOneCategoryOnly;
    } else {
        matrix.w.assign(w.begin(), w.end());
        matrix.total = Total(matrix.w);
    }
    return {std::move(matrix), {}, {}};
}

CustomWeights ParseWeightMatrixText(std::string_view text, std::span<const int32_t> codes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Some editors put this mark at the start of a UTF-8 file; left in, it would stick to the
    // first number and make it unreadable.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const size_t q = codes.size();
    if (q == 0) return Refused("the data have no codes to weigh", "die Daten haben keine Codes zum Gewichten");
    std::vector<std::vector<std::string_view>> rows;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        // Blank lines are skipped, so the row numbers in messages count the lines that hold
        // weights.
        if (!line.empty()) rows.push_back(Tokens(line));
        // A last line without a newline has end equal to the size, and end + 1 would reach past
        // the text; min stops at its end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    const std::string needed = std::to_string(q) + " rows of " + std::to_string(q) +
                               " weights, one per code in ascending order";
    const std::string neededGerman = std::to_string(q) + " Zeilen mit je " + std::to_string(q) +
                                     " Gewichten, eine je Code in aufsteigender Reihenfolge";
    if (rows.empty()) {
        return Refused("the weight matrix is empty; the data have " + DescribeCodes(codes) +
                           ", so it needs " + needed,
                       "die Gewichtsmatrix ist leer; die Daten haben " + DescribeCodesGerman(codes) +
                           ", also braucht sie " + neededGerman);
    }
    // After this check rows[row] exists for each row up to q. The width is checked row by row
    // below, so that the message can name the row.
    if (rows.size() != q) {
        return Refused("the weight matrix has " + std::to_string(rows.size()) +
                           (rows.size() == 1 ? " row" : " rows") + "; the data have " +
                           DescribeCodes(codes) + ", so it needs " + needed,
                       "die Gewichtsmatrix hat " + std::to_string(rows.size()) +
                           (rows.size() == 1 ? " Zeile" : " Zeilen") + "; die Daten haben " +
                           DescribeCodesGerman(codes) + ", also braucht sie " + neededGerman);
    }
    std::vector<double> w;
    w.reserve(q * q);
    for (size_t row = 0; row < q; ++row) {
        if (rows[row].size() != q) {
            return Refused("row " + std::to_string(row + 1) + " of the weight matrix has " +
                               std::to_string(rows[row].size()) +
                               (rows[row].size() == 1 ? " weight" : " weights") + "; it needs " +
                               std::to_string(q) + ", one per code",
                           "Zeile " + std::to_string(row + 1) + " der Gewichtsmatrix hat " +
                               std::to_string(rows[row].size()) +
                               (rows[row].size() == 1 ? " Gewicht" : " Gewichte") + "; sie braucht " +
                               std::to_string(q) + ", eines je Code");
        }
        for (size_t column = 0; column < q; ++column) {
            const std::string_view token = rows[row][column];
            const std::optional<double> value = ParseNumber(token);
            if (!value) {
                return Refused(Cell(row, column) + "\"" + std::string(token) +
                                   "\" is not a number (weights are separated by spaces, with a "
                                   "decimal point)",
                               CellGerman(row, column) + "\u201E" + std::string(token) +
                                   "\u201C ist keine Zahl (Gewichte mit Leerzeichen getrennt, mit Dezimalpunkt)");
            }
            // CustomWeightMatrix would refuse this as well, but it sees just the number; here the
            // message can quote the token as the user wrote it.
            if (!std::isfinite(*value)) {
                return Refused(Cell(row, column) + "\"" + std::string(token) + "\" is not a finite number",
                               CellGerman(row, column) + "\u201E" + std::string(token) +
                                   "\u201C ist keine endliche Zahl");
            }
            w.push_back(*value);
        }
    }
    // Range and diagonal are left to CustomWeightMatrix, so weights from text and weights from
    // numbers meet the same rules and messages.
    return CustomWeightMatrix(codes, w);
}

}  // namespace ratemark::agreement
