#include "report_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>

namespace ratemark {
namespace {

constexpr std::string_view kSuffix = ".part";
constexpr size_t kRandomDigits = 12;
// Leaves room for the dot, the digits and the suffix within a file name's 255 bytes.
constexpr size_t kKeptTargetLength = 200;

std::string Prefix(std::string_view target) {
    std::string prefix = ".";
    prefix.append(target.substr(0, kKeptTargetLength)).append(".");
    return prefix;
}

uint64_t RandomNumber() {
    uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
    // No entropy yet this early after boot: still unique within the folder, since every
    // attempt creates its file exclusively and tries again on a clash.
    static std::atomic<uint64_t> counter{0};
    return (static_cast<uint64_t>(::getpid()) << 24) ^ counter.fetch_add(1) ^
           static_cast<uint64_t>(::time(nullptr)) << 40;
}

bool IsOwnReportFileName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kRandomDigits + kSuffix.size()) return false;
    if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return false;
    for (const char c : name.substr(prefix.size(), kRandomDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A run holds its own file locked from creation to its end; an unlocked one is a killed run's.
void RemoveIfAbandoned(int folder, const char* name) {
    struct stat named {};
    // Looked at before it is opened: only a regular file of this user's is ever touched.
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid()) {
        return;
    }
    const int file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return;
    struct stat opened {};
    if (::fstat(file, &opened) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev && ::flock(file, LOCK_EX | LOCK_NB) == 0) {
        ::unlinkat(folder, name, 0);
    }
    ::close(file);  // after the unlink, so that a run that created this file sees it gone
}

}  // namespace

std::string OwnReportFileName(std::string_view target) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string name = Prefix(target);
    uint64_t number = RandomNumber();
    for (size_t digit = 0; digit < kRandomDigits; ++digit, number >>= 4) {
        name.push_back(kDigits[number & 0xF]);
    }
    name.append(kSuffix);
    return name;
}

void RemoveLeftoverReportFiles(int folder, std::string_view target) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;  // a folder that cannot be listed keeps what it holds
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const std::string prefix = Prefix(target);
    while (const dirent* entry = ::readdir(entries)) {
        if (IsOwnReportFileName(entry->d_name, prefix)) RemoveIfAbandoned(folder, entry->d_name);
    }
    ::closedir(entries);
}

}  // namespace ratemark
