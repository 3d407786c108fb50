#pragma once
// The data text, read whole before the run, and the file it came from.
#include <sys/types.h>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace ratemark {

// As large as the desktop program opens a text. Anything larger is no data text, and a
// source without end (/dev/zero) must stop long before memory runs out.
inline constexpr size_t kLargestDataText = size_t{64} << 20;

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct DataInput {
    std::optional<std::string> text;  // none when it could not be read whole
    std::string error;                // then why, for the user (UTF-8)
    std::optional<FileIdentity> file;  // the regular file it was read from, where it was one
};

DataInput ReadDataFile(const std::string& path, size_t limit = kLargestDataText);

// Reads `in`; `descriptor` (or -1) is the one behind it, for its identity and its size.
DataInput ReadDataStream(std::istream& in, int descriptor, size_t limit = kLargestDataText);

// The file at `path` itself (a link, not what it points to), where there is one.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace ratemark
