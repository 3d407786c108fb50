#pragma once
// Data texts built to strain the engine: long category lists, codes at the ends of the
// 32-bit range. Seeded, so every run of a test sees the same text.
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ratemark::testing {

// Codes with one row per unit and one column per coder; the coders are named C1, C2, ...
struct CodeMatrix {
    int32_t coders = 0;
    int32_t rows = 0;
    std::vector<int32_t> codes;  // row-major

    int32_t At(int32_t row, int32_t coder) const {
        return codes[static_cast<size_t>(row) * static_cast<size_t>(coders) +
                     static_cast<size_t>(coder)];
    }
};

inline std::string CoderName(int32_t coder) {
    std::string name = "C";
    name += std::to_string(coder + 1);
    return name;
}

inline std::string ToDataText(const CodeMatrix& matrix) {
    std::string text;
    for (int32_t coder = 0; coder < matrix.coders; ++coder) {
        if (coder > 0) text += ' ';
        text += CoderName(coder);
    }
    for (int32_t row = 0; row < matrix.rows; ++row) {
        for (int32_t coder = 0; coder < matrix.coders; ++coder) {
            text += coder == 0 ? '\n' : ' ';
            text += std::to_string(matrix.At(row, coder));
        }
    }
    text.append("\n");
    return text;
}

inline std::vector<int32_t> CodeRange(int32_t first, int32_t last) {
    std::vector<int32_t> codes;
    for (int64_t code = first; code <= last; ++code) codes.push_back(static_cast<int32_t>(code));
    return codes;
}

// `perEnd` codes from INT_MIN up and `perEnd` codes from INT_MAX down.
inline std::vector<int32_t> CodesNearLimits(int32_t perEnd) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> codes = CodeRange(kMin, kMin + perEnd - 1);
    for (const int32_t code : CodeRange(kMax - perEnd + 1, kMax)) codes.push_back(code);
    return codes;
}

// Every code drawn on its own from `pool`.
inline CodeMatrix RandomCodes(int32_t coders, int32_t rows, const std::vector<int32_t>& pool,
                              uint32_t seed) {
    std::mt19937 random(seed);
    CodeMatrix matrix{coders, rows, {}};
    for (int64_t i = 0; i < int64_t{coders} * rows; ++i) {
        matrix.codes.push_back(pool[random() % pool.size()]);
    }
    return matrix;
}

// Each unit has one code from `pool`; a coder gives it with the chance `agreement`,
// otherwise any code of the pool.
inline CodeMatrix MostlyAgreeingCodes(int32_t coders, int32_t rows,
                                      const std::vector<int32_t>& pool, double agreement,
                                      uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    CodeMatrix matrix{coders, rows, {}};
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t unitCode = pool[random() % pool.size()];
        for (int32_t coder = 0; coder < coders; ++coder) {
            matrix.codes.push_back(chance(random) < agreement ? unitCode
                                                              : pool[random() % pool.size()]);
        }
    }
    return matrix;
}

// The first code of a text must begin with a digit: a leading minus would make it a name.
inline CodeMatrix WithPositiveFirstCode(CodeMatrix matrix) {
    if (matrix.codes.front() < 0) matrix.codes.front() = std::numeric_limits<int32_t>::max();
    return matrix;
}

}  // namespace ratemark::testing
