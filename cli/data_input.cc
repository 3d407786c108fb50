#include "data_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <istream>

namespace ratemark {
namespace {

constexpr size_t kChunkSize = size_t{1} << 16;

DataInput Unreadable(const std::string& source) {
    return {std::nullopt, "cannot read " + source, std::nullopt};
}

DataInput TooLarge(const std::string& source, size_t limit) {
    return {std::nullopt,
            source + " is larger than " + std::to_string(limit >> 20) +
                " MiB, too large for a data text",
            std::nullopt};
}

// The file behind `descriptor`, and whether it is already known to be too large.
std::optional<FileIdentity> Identify(int descriptor, size_t limit, bool& tooLarge) {
    struct stat status {};
    tooLarge = false;
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    tooLarge = static_cast<uint64_t>(status.st_size) > limit;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

DataInput ReadDataFile(const std::string& path, size_t limit) {
    const std::string source = "'" + path + "'";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return Unreadable(source);
    bool tooLarge = false;
    DataInput input;
    input.file = Identify(file, limit, tooLarge);
    if (tooLarge) {
        ::close(file);
        return TooLarge(source, limit);
    }
    std::string text;
    std::array<char, kChunkSize> chunk;
    // A folder opens like a file and fails only when read: a short text must never pass
    // for the whole.
    while (true) {
        const ssize_t read = ::read(file, chunk.data(), chunk.size());
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            ::close(file);
            return Unreadable(source);
        }
        if (read == 0) break;
        text.append(chunk.data(), static_cast<size_t>(read));
        if (text.size() > limit) {
            ::close(file);
            return TooLarge(source, limit);
        }
    }
    ::close(file);
    input.text = std::move(text);
    return input;
}

DataInput ReadDataStream(std::istream& in, int descriptor, size_t limit) {
    const std::string source = "standard input";
    bool tooLarge = false;
    DataInput input;
    input.file = Identify(descriptor, limit, tooLarge);
    if (tooLarge) return TooLarge(source, limit);
    std::string text;
    std::array<char, kChunkSize> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > limit) return TooLarge(source, limit);
    }
    if (in.bad()) return Unreadable(source);
    input.text = std::move(text);
    return input;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace ratemark
