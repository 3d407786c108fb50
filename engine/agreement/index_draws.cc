#include "agreement/index_draws.h"

#include <immintrin.h>

namespace ratemark::agreement {
namespace {

// 64-bit products from 32-bit ones, which is all AVX2 has: lo·lo + ((hi·lo + lo·hi) << 32).
__attribute__((target("avx2"))) inline __m256i Multiply64(__m256i a, __m256i b) {
    const __m256i low = _mm256_mul_epu32(a, b);
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), b),
                                           _mm256_mul_epu32(a, _mm256_srli_epi64(b, 32)));
    return _mm256_add_epi64(low, _mm256_slli_epi64(cross, 32));
}

// Four generators side by side, each a draw apart: SplitMix64's mix, the top 53 bits as a
// double (its high and low parts converted exactly and added exactly), times 2^-53 and n, cut
// to an integer: every step the scalar code takes, each exact or rounded alike.
__attribute__((target("avx2"))) void NextIndicesAvx2(SplitMix64& random, uint64_t n, std::span<uint32_t> indices) {
    constexpr uint64_t kGamma = SplitMix64::kGamma;
    const uint64_t state = random.State();
    __m256i states = _mm256_set_epi64x(static_cast<int64_t>(state + 4 * kGamma), static_cast<int64_t>(state + 3 * kGamma),
                                       static_cast<int64_t>(state + 2 * kGamma), static_cast<int64_t>(state + kGamma));
    const __m256i step = _mm256_set1_epi64x(static_cast<int64_t>(4 * kGamma));
    const __m256i mix1 = _mm256_set1_epi64x(static_cast<int64_t>(0xbf58476d1ce4e5b9ULL));
    const __m256i mix2 = _mm256_set1_epi64x(static_cast<int64_t>(0x94d049bb133111ebULL));
    const __m256d twoTo32 = _mm256_set1_pd(0x1.0p32);
    const __m256d unit = _mm256_set1_pd(0x1.0p-53);
    const __m256d count = _mm256_set1_pd(static_cast<double>(static_cast<int64_t>(n)));
    const __m256i lowHalves = _mm256_set1_epi64x(0xFFFFFFFF);
    // gathers the low 32 bits of each 64-bit lane into the low 128 bits
    const __m256i gatherLow = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
    size_t i = 0;
    for (; i + 4 <= indices.size(); i += 4) {
        __m256i z = states;
        states = _mm256_add_epi64(states, step);
        z = Multiply64(_mm256_xor_si256(z, _mm256_srli_epi64(z, 30)), mix1);
        z = Multiply64(_mm256_xor_si256(z, _mm256_srli_epi64(z, 27)), mix2);
        z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 31));
        z = _mm256_srli_epi64(z, 11);
        // high 21 bits and low 32 bits as doubles: 2^32·high + low is exact below 2^53
        const __m256i high = _mm256_srli_epi64(z, 32);
        const __m256i low = _mm256_and_si256(z, lowHalves);
        const __m128i high32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(high, gatherLow));
        const __m128i low32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(low, gatherLow));
        // the low half is unsigned: converted as signed, 2^32 is added back where its top bit was set
        __m256d lowDouble = _mm256_cvtepi32_pd(low32);
        lowDouble = _mm256_add_pd(lowDouble, _mm256_and_pd(_mm256_cmp_pd(lowDouble, _mm256_setzero_pd(), _CMP_LT_OQ),
                                                           twoTo32));
        const __m256d bits = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(high32), twoTo32), lowDouble);
        const __m256d scaled = _mm256_mul_pd(_mm256_mul_pd(bits, unit), count);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(indices.data() + i), _mm256_cvttpd_epi32(scaled));
    }
    random.Skip(i);
    for (; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(random.NextIndex(n));
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace

void NextIndicesOneByOne(SplitMix64& random, uint64_t n, std::span<uint32_t> indices) {
    for (uint32_t& index : indices) index = static_cast<uint32_t>(random.NextIndex(n));
}

void NextIndices(SplitMix64& random, uint64_t n, std::span<uint32_t> indices) {
    if (HasAvx2()) {
        NextIndicesAvx2(random, n, indices);
    } else {
        NextIndicesOneByOne(random, n, indices);
    }
}

}  // namespace ratemark::agreement
