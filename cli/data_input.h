#pragma once
// The data text, read whole before the run, and the file it came from.
#include <sys/types.h>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace ratemark {

// As large as the desktop program opens a text. Anything larger is no data text, and a
// source without end (/dev/zero) must stop long before memory runs out.
inline constexpr size_t kLargestDataText = size_t{64} << 20;
// Tables of annotation projects run to millions of rows; --max-input moves this.
inline constexpr size_t kLargestTableInput = size_t{1} << 30;

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct DataInput {
    std::optional<std::string> text;  // none when it could not be read whole
    std::string error;                // then why, for the user (UTF-8)
    std::optional<FileIdentity> file;  // the regular file it was read from, where it was one
    bool tooLarge = false;            // refused for its size
};

// How much is read, and what the message calls something larger ("a data text", "a table").
struct InputLimit {
    size_t bytes = kLargestDataText;
    std::string_view kind = "a data text";
};

DataInput ReadDataFile(const std::string& path, InputLimit limit = {});

// Reads `in`; `descriptor` (or -1) is the one behind it, for its identity and its size.
DataInput ReadDataStream(std::istream& in, int descriptor, InputLimit limit = {});

// "64M", "2G", "512K", "1T", "100000" (bytes), also with "iB" or "B" after the letter, in any
// case; binary units. Nothing for anything else, for 0, and beyond half of what size_t holds.
std::optional<size_t> ParseByteSize(std::string_view text);

// "64 MiB", "1 GiB", "1536 KiB" where the size is whole in that unit, else "N bytes".
std::string ByteSizeText(size_t bytes);

// The file at `path` itself (a link, not what it points to), where there is one.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace ratemark
