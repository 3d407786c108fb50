/*
 * Estimates how many bytes the process may still take and words a refusal when a request exceeds
 * them. The system's figure and the tightest cgroup limit are read separately, and the smaller one
 * counts. A source that can't be read or parsed drops out instead of counting as zero, and with no
 * source left nothing is refused.
 */
#include "agreement/available_memory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "agreement/cgroup_files.h"
#include "text/decimal_text.h"

namespace ratemark::agreement {
namespace {

// Parses a whole number with blanks around it. Anything left over after the digits, an empty text
// or a value beyond 64 bits gives nothing, so "max" is not mistaken for a number.
std::optional<uint64_t> Number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<uint64_t> MemAvailable(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemAvailable:";
    const size_t at = meminfo.find(kKey);
    // The key has to begin a line; a match inside a longer name is not accepted.
    if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n')) return std::nullopt;
    std::string_view line = meminfo.substr(at + kKey.size());
    line = line.substr(0, line.find('\n'));
    if (!line.ends_with(" kB")) return std::nullopt;
    const auto kibibytes = Number(line.substr(0, line.size() - 3));
    // Checked before multiplying, since the product could wrap. "MemAvailable: 2048 kB" gives 2048
    // * 1024 = 2097152 bytes.
    if (!kibibytes || *kibibytes > std::numeric_limits<uint64_t>::max() / 1024) return std::nullopt;
    return *kibibytes * 1024;
}

std::optional<uint64_t> CgroupMemoryLeft(const std::filesystem::path& root, std::string_view procSelfCgroup) {
    std::optional<uint64_t> least;
    for (const std::filesystem::path& folder : CgroupFolders(root, procSelfCgroup)) {
        const auto maxText = ReadSmallFile(folder / "memory.max");
        const auto currentText = ReadSmallFile(folder / "memory.current");
        const auto max = maxText ? Number(*maxText) : std::nullopt;  // "max": no limit
        const auto current = currentText ? Number(*currentText) : std::nullopt;
        // A folder without a limit or without readable files is skipped, while its ancestors still
        // count.
        if (!max || !current) continue;
        // Usage can stand above the limit; the unsigned difference would then wrap to a huge
        // number, so nothing is left instead.
        const uint64_t left = *max > *current ? *max - *current : 0;
        // If the process's own folder leaves 300 bytes and its parent 100, the result is 100.
        if (!least || left < *least) least = left;
    }
    return least;
}

std::optional<uint64_t> AvailableMemory() {
    const auto meminfo = ReadSmallFile("/proc/meminfo");
    std::optional<uint64_t> available = meminfo ? MemAvailable(*meminfo) : std::nullopt;
    const auto procSelfCgroup = ReadSmallFile("/proc/self/cgroup");
    if (procSelfCgroup) {
        if (const auto left = CgroupMemoryLeft(kCgroupRoot, *procSelfCgroup)) {
            available = available ? std::min(*available, *left) : *left;
        }
    }
    return available;
}

std::string SizeText(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    constexpr std::array<std::string_view, 5> kUnits = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    size_t unit = 0;
    // Stops at the last unit, so larger sizes stay in PiB with a value of 1024 or more. 1536 bytes
    // take no step and become "1.5 KiB".
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    std::string text;
    AppendFixedDecimals(text, value, 1);
    return text + " " + std::string(kUnits[unit]);
}

std::optional<std::string> RefuseIfTooLarge(uint64_t bytesNeeded, std::string_view what,
                                            std::optional<uint64_t> available) {
    // A request exactly as large as the available memory passes.
    if (!available || bytesNeeded <= *available) return std::nullopt;
    return std::string(what) + " needs " + SizeText(bytesNeeded) + " of memory, but only " +
           SizeText(*available) + " are available";
}

// Reads the available memory anew at each call.
std::optional<std::string> RefuseIfTooLarge(uint64_t bytesNeeded, std::string_view what) {
    return RefuseIfTooLarge(bytesNeeded, what, AvailableMemory());
}

}  // namespace ratemark::agreement
