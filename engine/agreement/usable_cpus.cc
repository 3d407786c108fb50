/*
 * Finds how many threads to start from the affinity mask, the cgroup CPU quota and the amount of
 * work. UsableCpuCount counts the mask, or the machine's CPUs if the mask can't be read, then
 * lowers that to the quota. The quota is worked out on the first call and kept for the process,
 * while the mask is read again on each call. ThreadsFor cuts the work into shares and caps their
 * number with that count or with the caller's own.
 */
#include "agreement/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <thread>

#include "agreement/cgroup_files.h"

namespace ratemark::agreement {
namespace {

std::optional<int64_t> PositiveNumber(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end check refuses "max" and
    // "100x". Zero is refused too, which lets CpuMaxLimit divide by the period.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// The CPUs of the affinity mask; the set grows until it holds every CPU the kernel knows.
std::optional<int32_t> AffinityCpuCount() {
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) return std::nullopt;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool read = ::sched_getaffinity(0, size, set) == 0;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read) return count;
        // EINVAL says the set is smaller than the kernel's mask, so a doubled set may succeed;
        // other errors don't depend on the size.
        if (errno != EINVAL) return std::nullopt;
    }
    return std::nullopt;
}
#endif

}  // namespace

std::optional<int32_t> CpuMaxLimit(std::string_view cpuMax) {
    while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
    const size_t blank = cpuMax.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto quota = PositiveNumber(cpuMax.substr(0, blank));
    const auto period = PositiveNumber(cpuMax.substr(blank + 1));
    if (!quota || !period) return std::nullopt;  // "max": no quota
    // The remainder test rounds up without adding to the quota, so a huge quota can't overflow:
    // 150000 / 100000 is 1 plus 1, 200000 / 100000 stays 2.
    const int64_t cpus = *quota / *period + (*quota % *period != 0);
    return static_cast<int32_t>(std::min<int64_t>(cpus, std::numeric_limits<int32_t>::max()));
}

std::optional<int32_t> CgroupCpuLimit(const std::filesystem::path& root, std::string_view procSelfCgroup) {
    std::optional<int32_t> lowest;
    for (const std::filesystem::path& folder : CgroupFolders(root, procSelfCgroup)) {
        const auto text = ReadSmallFile(folder / "cpu.max");
        const auto limit = text ? CpuMaxLimit(*text) : std::nullopt;
        // A folder without a readable limit leaves the lowest one as it is, and an ancestor's
        // tighter limit wins over the process's own cgroup.
        if (limit && (!lowest || *limit < *lowest)) lowest = limit;
    }
    return lowest;
}

int32_t UsableCpuCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A WebAssembly module built without threads has the one it runs on, and no affinity.
    return 1;
#else
    const std::optional<int32_t> affinity = AffinityCpuCount();
    int32_t cpus = affinity ? *affinity : static_cast<int32_t>(std::thread::hardware_concurrency());
    // The cgroup's quota is read once a process: a run asks before each of its parallel steps.
    static const std::optional<int32_t> quota = []() -> std::optional<int32_t> {
        const auto procSelfCgroup = ReadSmallFile("/proc/self/cgroup");
        return procSelfCgroup ? CgroupCpuLimit(kCgroupRoot, *procSelfCgroup) : std::nullopt;
    }();
    if (quota) cpus = std::min(cpus, *quota);
    return std::max(cpus, 1);
#endif
}

int32_t ThreadsFor(int32_t asked, int64_t work, int64_t workPerThread) {
    const int32_t threads = asked > 0 ? asked : UsableCpuCount();
    // The division rounds down so that no share falls below workPerThread: 2500 units in shares of
    // 1000 give 2 threads, 900 give 1. workPerThread must not be 0.
    return static_cast<int32_t>(std::clamp<int64_t>(work / workPerThread, 1, threads));
}

}  // namespace ratemark::agreement
