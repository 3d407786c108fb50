#pragma once
// Reproducible draws for the generated data: mt19937's sequence is fixed by the standard, its
// distributions are not, so the few draws needed are made here.
#include <cstdint>
#include <random>

namespace ratemark::bench {

class Draws {
public:
    explicit Draws(uint32_t seed) : engine_(seed) {}
    int32_t Below(int32_t bound) { return static_cast<int32_t>(engine_() % static_cast<uint32_t>(bound)); }
    bool Percent(int32_t percent) { return Below(100) < percent; }

private:
    std::mt19937 engine_;
};

}  // namespace ratemark::bench
