#pragma once
// SplitMix64: the bootstrap's random numbers, the same on every machine for a given seed.
// The state advances by a fixed gamma per draw, so any draw can be reached directly.
#include <cstdint>

namespace ratemark::agreement {

class SplitMix64 {
public:
    static constexpr uint64_t kGamma = 0x9e3779b97f4a7c15ULL;

    explicit SplitMix64(uint64_t seed) : state_(seed) {}

    // The generator as it stands after `draws` outputs of SplitMix64(seed).
    static SplitMix64 AfterDraws(uint64_t seed, uint64_t draws) {
        return SplitMix64(seed + draws * kGamma);  // wraps modulo 2^64 like the state does
    }

    uint64_t Next() {
        uint64_t z = (state_ += kGamma);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1) from the top 53 bits. (Through a signed integer, which holds the 53
    // bits exactly and converts in one instruction.)
    double NextUniform() { return static_cast<double>(static_cast<int64_t>(Next() >> 11)) * 0x1.0p-53; }

    // floor(uniform * n): an index in [0, n), for n below 2^63.
    uint64_t NextIndex(uint64_t n) {
        return static_cast<uint64_t>(static_cast<int64_t>(NextUniform() * static_cast<double>(n)));
    }

private:
    uint64_t state_;
};

}  // namespace ratemark::agreement
