#pragma once
// The control-group (v2) folders that limit this process, for the CPU and memory limits
// that a container or a systemd unit sets below what the machine has.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ratemark::agreement {

inline constexpr std::string_view kCgroupRoot = "/sys/fs/cgroup";

// The folders of the cgroup that `procSelfCgroup` (the text of /proc/self/cgroup) names in
// its "0::" line, under `root`: the process's own first, `root` last, since every ancestor's
// limit applies too. Only `root` when the path leaves it (a cgroup namespace shows "/.."),
// nothing without a v2 line.
std::vector<std::filesystem::path> CgroupFolders(const std::filesystem::path& root,
                                                 std::string_view procSelfCgroup);

// The text of a small file of /proc or /sys (a few kilobytes at most), or nothing.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path);

}  // namespace ratemark::agreement
