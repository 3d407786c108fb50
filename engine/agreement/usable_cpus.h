#pragma once
// How many threads are worth starting: the CPUs this process may run on, which in a
// container or under taskset are fewer than the machine has.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace ratemark::agreement {

// The CPUs of this process's affinity mask, fewer where a cgroup v2 cpu.max quota of its
// cgroup or an ancestor allows less; at least 1.
int32_t UsableCpuCount();

// Threads for `work` in shares of at least `workPerThread`: 1 up to the CPUs usable, or up to
// `asked` where that is given (> 0).
int32_t ThreadsFor(int32_t asked, int64_t work, int64_t workPerThread);

// The CPUs a cpu.max line allows ("150000 100000": 1.5, rounded up to 2, since a computation
// that waits for nothing uses a part of a CPU too); nothing for "max" or a line it cannot read.
std::optional<int32_t> CpuMaxLimit(std::string_view cpuMax);

// The lowest cpu.max limit from the cgroup that `procSelfCgroup` names up to `root`.
std::optional<int32_t> CgroupCpuLimit(const std::filesystem::path& root, std::string_view procSelfCgroup);

}  // namespace ratemark::agreement
