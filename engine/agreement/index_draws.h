#pragma once
// The bootstrap's unit indices in bulk: the same numbers as SplitMix64::NextIndex one by one,
// several at a time where the processor has vector units for it.
#include <cstdint>
#include <span>

#include "agreement/splitmix64.h"

namespace ratemark::agreement {

// indices[i] = the (i+1)-th next random.NextIndex(n), for n below 2^31; advances `random` past them.
void NextIndices(SplitMix64& random, uint64_t n, std::span<uint32_t> indices);

// The same one by one, for comparison.
void NextIndicesOneByOne(SplitMix64& random, uint64_t n, std::span<uint32_t> indices);

}  // namespace ratemark::agreement
