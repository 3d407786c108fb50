#include "agreement/index_draws.h"

// Eight draws at a time with AVX-512 on x86-64 processors that have it; elsewhere (other
// processors, WebAssembly) one by one.
#if defined(__x86_64__)
#define RATEMARK_INDEX_DRAWS_AVX512 1
#include <immintrin.h>
#endif

namespace ratemark::agreement {
namespace {

#ifdef RATEMARK_INDEX_DRAWS_AVX512
// The zero-masked forms of the shift and the narrowing: the plain ones start from an
// undefined register, which GCC 12 takes for an uninitialised read.
constexpr __mmask8 kAllLanes = 0xFF;

// Eight generators side by side, each a draw apart: SplitMix64's mix, the top 53 bits as a
// double (exact), times 2^-53 (exact) and n (rounded as the scalar product is), cut to an
// integer: every step the scalar code takes, with the same result.
__attribute__((target("avx512f,avx512dq"))) void NextIndicesAvx512(SplitMix64& random, uint64_t n,
                                                                   std::span<uint32_t> indices) {
    constexpr uint64_t kGamma = SplitMix64::kGamma;
    const uint64_t s = random.State();
    const auto at = [&](uint64_t draw) { return static_cast<long long>(s + draw * kGamma); };
    __m512i states = _mm512_set_epi64(at(8), at(7), at(6), at(5), at(4), at(3), at(2), at(1));
    const __m512i step = _mm512_set1_epi64(static_cast<long long>(8 * kGamma));
    const __m512i mix1 = _mm512_set1_epi64(static_cast<long long>(0xbf58476d1ce4e5b9ULL));
    const __m512i mix2 = _mm512_set1_epi64(static_cast<long long>(0x94d049bb133111ebULL));
    const __m512d unit = _mm512_set1_pd(0x1.0p-53);
    const __m512d count = _mm512_set1_pd(static_cast<double>(static_cast<int64_t>(n)));
    size_t i = 0;
    for (; i + 8 <= indices.size(); i += 8) {
        __m512i z = states;
        states = _mm512_add_epi64(states, step);
        z = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_maskz_srli_epi64(kAllLanes, z, 30)), mix1);
        z = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_maskz_srli_epi64(kAllLanes, z, 27)), mix2);
        z = _mm512_xor_si512(z, _mm512_maskz_srli_epi64(kAllLanes, z, 31));
        const __m512d bits = _mm512_maskz_cvtepi64_pd(kAllLanes, _mm512_maskz_srli_epi64(kAllLanes, z, 11));
        const __m512d uniform = _mm512_mul_pd(bits, unit);
        const __m512i index = _mm512_maskz_cvttpd_epi64(kAllLanes, _mm512_mul_pd(uniform, count));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(indices.data() + i),
                            _mm512_maskz_cvtepi64_epi32(kAllLanes, index));
    }
    random.Skip(i);
    for (; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(random.NextIndex(n));
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return has;
}
#endif

}  // namespace

void NextIndicesOneByOne(SplitMix64& random, uint64_t n, std::span<uint32_t> indices) {
    for (uint32_t& index : indices) index = static_cast<uint32_t>(random.NextIndex(n));
}

void NextIndices(SplitMix64& random, uint64_t n, std::span<uint32_t> indices) {
#ifdef RATEMARK_INDEX_DRAWS_AVX512
    if (HasAvx512()) {
        NextIndicesAvx512(random, n, indices);
        return;
    }
#endif
    NextIndicesOneByOne(random, n, indices);
}

}  // namespace ratemark::agreement
