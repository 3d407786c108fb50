/*
 * Finds the cgroup v2 folders whose limits apply to a process and reads small kernel files whole
 * into memory. The folder list comes from text passed in, so it can be worked out for a root other
 * than the system's.
 */
#include "agreement/cgroup_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace ratemark::agreement {

std::vector<std::filesystem::path> CgroupFolders(const std::filesystem::path& root,
                                                 std::string_view procSelfCgroup) {
    std::vector<std::filesystem::path> folders;
    while (!procSelfCgroup.empty()) {
        const size_t end = procSelfCgroup.find('\n');
        const std::string_view line = procSelfCgroup.substr(0, end);
        procSelfCgroup.remove_prefix(end == std::string_view::npos ? procSelfCgroup.size() : end + 1);
        if (!line.starts_with("0::/")) continue;
        // Dropping "0::/" leaves a relative path; joined to root, an absolute one would replace
        // root.
        const std::filesystem::path own = std::filesystem::path(line.substr(4)).lexically_normal();
        for (const auto& part : own) {
            if (part == "..") return {root};
        }
        // For "0::/a/b" this adds root/a/b, then root/a; root itself follows after the loop.
        for (std::filesystem::path folder = own; !folder.empty() && folder != "."; folder = folder.parent_path()) {
            folders.push_back(root / folder);
            if (!folder.has_parent_path()) break;
        }
        folders.push_back(root);
        return folders;
    }
    return folders;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    std::string text(4096, '\0');
    size_t got = 0;
    while (got < text.size()) {
        // One read may return fewer bytes than asked for, so reading goes on until the end or
        // until 4096 bytes are filled.
        const ssize_t read = ::read(file, text.data() + got, text.size() - got);
        if (read <= 0) break;
        got += static_cast<size_t>(read);
    }
    ::close(file);
    text.resize(got);
    return text;
}

}  // namespace ratemark::agreement
