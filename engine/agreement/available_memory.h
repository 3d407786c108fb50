#pragma once
// Whether a large allocation can succeed before it is tried: a bootstrap of many replicates or
// a study of many units is refused with a message rather than ended by the kernel.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ratemark::agreement {

// When `bytesNeeded` exceed the memory available, an English message naming `what` and both
// sizes ("the bootstrap needs 2.2 GiB of memory, but only 1.5 GiB are available"); nothing
// when they fit or when the available memory cannot be read.
std::optional<std::string> RefuseIfTooLarge(uint64_t bytesNeeded, std::string_view what);
std::optional<std::string> RefuseIfTooLarge(uint64_t bytesNeeded, std::string_view what,
                                            std::optional<uint64_t> available);

// The bytes this process may still take: MemAvailable of /proc/meminfo, less where a cgroup
// v2 memory.max of its cgroup or an ancestor leaves less; nothing when neither can be read.
std::optional<uint64_t> AvailableMemory();

// MemAvailable in bytes from the text of /proc/meminfo.
std::optional<uint64_t> MemAvailable(std::string_view meminfo);

// The least that any memory.max leaves beyond its memory.current, from the cgroup that
// `procSelfCgroup` names up to `root`.
std::optional<uint64_t> CgroupMemoryLeft(const std::filesystem::path& root, std::string_view procSelfCgroup);

// "512 bytes", "1.5 KiB", "2.2 GiB": one decimal, "." whatever the locale.
std::string SizeText(uint64_t bytes);

}  // namespace ratemark::agreement
