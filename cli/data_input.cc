#include "data_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <istream>
#include <limits>

#include "agreement/available_memory.h"
#include "output/shown_text.h"

namespace ratemark {
namespace {

constexpr size_t kChunkSize = size_t{1} << 16;

DataInput Unreadable(const std::string& source) {
    return {std::nullopt, "cannot read " + source, std::nullopt};
}

DataInput TooLarge(const std::string& source, InputLimit limit) {
    return {std::nullopt,
            source + " is larger than " + ByteSizeText(limit.bytes) + ", too large for " + std::string(limit.kind),
            std::nullopt, true};
}

// Never more than one byte beyond the limit, so that the text stays within its room.
size_t ChunkSize(const std::string& text, size_t limit) {
    return std::min(kChunkSize, limit + 1 - text.size());
}

// Room made at once for a source of unknown size: a pipe under a limit of gigabytes grows
// into its text as it comes.
constexpr size_t kLargestRoomAhead = kLargestDataText + 1;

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
    source.expectedSize = std::min(limit, kLargestRoomAhead - 1) + 1;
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

DataInput ReadDataFile(const std::string& path, InputLimit limit) {
    // A file name may hold any byte but "/" and NUL; a message must not carry its controls.
    const std::string source = std::string("'").append(ShownText(path)).append("'");
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return Unreadable(source);
    const Source examined = Examine(file, limit.bytes);
    if (examined.tooLarge) {
        ::close(file);
        return TooLarge(source, limit);
    }
    // A table of gigabytes is refused with a message, not ended by the kernel midway.
    if (examined.expectedSize > kLargestRoomAhead) {
        if (auto refused = agreement::RefuseIfTooLarge(examined.expectedSize, "reading " + source)) {
            ::close(file);
            return {std::nullopt, std::move(*refused), std::nullopt};
        }
    }
    std::string text;
    text.reserve(examined.expectedSize);
    std::array<char, kChunkSize> chunk;
    // A folder opens like a file and fails only when read: a short text must never pass
    // for the whole.
    while (true) {
        const ssize_t read = ::read(file, chunk.data(), ChunkSize(text, limit.bytes));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            ::close(file);
            return Unreadable(source);
        }
        if (read == 0) break;
        text.append(chunk.data(), static_cast<size_t>(read));
        if (text.size() > limit.bytes) {
            ::close(file);
            return TooLarge(source, limit);
        }
    }
    ::close(file);
    return {std::move(text), {}, examined.file};
}

DataInput ReadDataStream(std::istream& in, int descriptor, InputLimit limit) {
    const std::string source = "standard input";
    const Source examined = Examine(descriptor, limit.bytes);
    if (examined.tooLarge) return TooLarge(source, limit);
    std::string text;
    text.reserve(examined.expectedSize);
    std::array<char, kChunkSize> chunk;
    while (in.read(chunk.data(), static_cast<std::streamsize>(ChunkSize(text, limit.bytes))) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > limit.bytes) return TooLarge(source, limit);
    }
    if (in.bad()) return Unreadable(source);
    return {std::move(text), {}, examined.file};
}

std::optional<size_t> ParseByteSize(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + digits, value);
    if (error != std::errc() || end != text.data() + digits) return std::nullopt;
    std::string unit;
    for (const char c : text.substr(digits)) unit.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    int shift = 0;
    if (!unit.empty() && unit != "B") {
        constexpr std::string_view kLetters = "KMGT";
        const size_t letter = kLetters.find(unit.front());
        const std::string_view rest = std::string_view(unit).substr(1);
        if (letter == std::string_view::npos || !(rest.empty() || rest == "B" || rest == "IB")) return std::nullopt;
        shift = 10 * static_cast<int>(letter + 1);
    }
    if (value == 0 || value > ((std::numeric_limits<size_t>::max() >> 1) >> shift)) return std::nullopt;
    return static_cast<size_t>(value) << shift;
}

std::string ByteSizeText(size_t bytes) {
    constexpr std::string_view kUnits[] = {"TiB", "GiB", "MiB", "KiB"};
    for (int i = 0; i < 4; ++i) {
        const int shift = 10 * (4 - i);
        const size_t unit = size_t{1} << shift;
        if (bytes >= unit && bytes % unit == 0) return std::to_string(bytes >> shift) + " " + std::string(kUnits[i]);
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace ratemark
