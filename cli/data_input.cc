#include "data_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <istream>

#include "output/shown_text.h"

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

// Never more than one byte beyond the limit, so that the text stays within its room.
size_t ChunkSize(const std::string& text, size_t limit) {
    return std::min(kChunkSize, limit + 1 - text.size());
}

struct Source {
    std::optional<FileIdentity> file;  // where it is a regular file
    bool tooLarge = false;             // known before reading
    size_t expectedSize = 0;           // what to make room for
};

// What the descriptor reads from. Room for a regular file's size, or for the largest text
// from a pipe or a device: room that is never written to takes no memory, and a text that
// grows into it is never copied to a larger buffer.
Source Examine(int descriptor, size_t limit) {
    Source source;
    source.expectedSize = limit + 1;
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return source;
    }
    source.file = FileIdentity{status.st_dev, status.st_ino};
    source.tooLarge = static_cast<uint64_t>(status.st_size) > limit;
    // One byte more, to see the end at once when the file does not grow meanwhile.
    if (!source.tooLarge) source.expectedSize = static_cast<size_t>(status.st_size) + 1;
    return source;
}

}  // namespace

DataInput ReadDataFile(const std::string& path, size_t limit) {
    // A file name may hold any byte but "/" and NUL; a message must not carry its controls.
    const std::string source = std::string("'").append(ShownText(path)).append("'");
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return Unreadable(source);
    const Source examined = Examine(file, limit);
    if (examined.tooLarge) {
        ::close(file);
        return TooLarge(source, limit);
    }
    std::string text;
    text.reserve(examined.expectedSize);
    std::array<char, kChunkSize> chunk;
    // A folder opens like a file and fails only when read: a short text must never pass
    // for the whole.
    while (true) {
        const ssize_t read = ::read(file, chunk.data(), ChunkSize(text, limit));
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
    return {std::move(text), {}, examined.file};
}

DataInput ReadDataStream(std::istream& in, int descriptor, size_t limit) {
    const std::string source = "standard input";
    const Source examined = Examine(descriptor, limit);
    if (examined.tooLarge) return TooLarge(source, limit);
    std::string text;
    text.reserve(examined.expectedSize);
    std::array<char, kChunkSize> chunk;
    while (in.read(chunk.data(), static_cast<std::streamsize>(ChunkSize(text, limit))) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > limit) return TooLarge(source, limit);
    }
    if (in.bad()) return Unreadable(source);
    return {std::move(text), {}, examined.file};
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace ratemark
