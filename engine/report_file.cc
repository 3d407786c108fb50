#include "report_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "report_leftovers.h"

namespace ratemark {
namespace {

// Four write calls per mebibyte of report; a block this size stays in the processor's cache
// between the engine's appends and the kernel's copy (a mebibyte was measurably slower).
constexpr size_t kBlockSize = size_t{256} << 10;
// Exclusive names clash only by chance; this many clashes in a row mean something else is wrong.
constexpr int kNameAttempts = 100;

// The reasons a user can act on, in the program's language; any other error
// keeps glibc's untranslated text, which is plain ASCII whatever the locale.
std::string ReasonText(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "keine Schreibberechtigung";
        case EROFS: return "schreibgeschütztes Dateisystem";
        case ENOSPC: return "kein Platz mehr auf dem Datenträger";
        case EDQUOT: return "Speicherkontingent erschöpft";
        case EISDIR: return "ein Verzeichnis trägt diesen Namen";
        case ENOENT:
        case ENOTDIR: return "Verzeichnis nicht vorhanden";
        default: {
            const char* text = ::strerrordesc_np(error);
            return text != nullptr ? text : "unbekannter Fehler";
        }
    }
}

// Kernels and file systems without unnamed files answer with one of these.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The run's file takes the place of the earlier report, so it takes over who may read it, as
// a report written in place would: its owner and group where the process may set them, and its
// permission bits. The set-id and sticky bits go, as they go when a file is written to. Where
// the group cannot be kept, its members get no more than everyone else, never more than before.
void KeepAccessOf(const struct stat& earlier, int file) {
    struct stat own {};
    if (::fstat(file, &own) != 0) return;
    if (own.st_uid != earlier.st_uid &&
        ::fchown(file, earlier.st_uid, static_cast<gid_t>(-1)) != 0) {
        // only root may give a file away: anyone else keeps the run's file as their own
    }
    mode_t mode = earlier.st_mode & 0777;
    const bool groupKept = own.st_gid == earlier.st_gid || ::fchown(file, static_cast<uid_t>(-1), earlier.st_gid) == 0;
    if (!groupKept) mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
    ::fchmod(file, mode);
}

// Once the rename is on disk, a power loss leaves the old report or the new one, never an
// empty file: the folder's entry is flushed after the file's bytes. A folder that this process
// may enter but not read, or a file system without directory flushes, keeps the rename unflushed.
void FlushFolder(int folder) {
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) return;
    ::fsync(readable);
    ::close(readable);
}

}  // namespace

ReportFile::ReportFile(std::string path) : path_(std::move(path)) {}

ReportFile::~ReportFile() { Close(); }

void ReportFile::Close() {
    if (finished_) {
        if (file_ >= 0) ::close(file_);
        file_ = -1;
    } else {
        Drop();
    }
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

bool ReportFile::Begin() {
    Close();
    intact_ = false;
    finished_ = false;
    written_ = 0;
    reason_.clear();
    if (!OpenFolder() || !CreateOwnFile()) return false;
    // Before the first byte: a report readable by fewer people than a new file must not be
    // readable by more while it is written.
    struct stat earlier {};
    if (::fstatat(folder_, name_.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(earlier.st_mode)) {
        KeepAccessOf(earlier, file_);
    }
    intact_ = true;
    pending_.reserve(kBlockSize);
    return true;
}

bool ReportFile::OpenFolder() {
    const size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        Fail(errno);
        return false;
    }
    // A folder cannot be replaced by a file; say so now rather than after the whole run.
    struct stat target {};
    const bool exists = ::fstatat(folder_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    if (name_.empty() || name_ == "." || name_ == ".." || (exists && S_ISDIR(target.st_mode))) {
        Fail(EISDIR);
        return false;
    }
    // A report that its owner has made read-only stays, as it would if it were written in place.
    if (exists && S_ISREG(target.st_mode) && ::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0) {
        Fail(errno);
        return false;
    }
    RemoveLeftoverReportFiles(folder_, name_);
    return true;
}

bool ReportFile::CreateOwnFile() {
    // An unnamed file vanishes with a killed run. It gets its name through /proc at the end.
    if (::access("/proc/self/fd", X_OK) == 0) {
        file_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (file_ >= 0) {
            ::flock(file_, LOCK_EX | LOCK_NB);  // held on once it is named, until the rename
            return true;
        }
        if (!UnnamedFilesUnsupported(errno)) {
            Fail(errno);
            return false;
        }
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = OwnReportFileName(name_);
        const int file = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0) {
            if (errno == EEXIST) continue;
            Fail(errno);
            return false;
        }
        // Another run may have taken the new, not yet locked file for a killed run's and
        // removed it: then it has no name left, and this run makes another.
        struct stat own {};
        if (::flock(file, LOCK_EX) != 0 || (::fstat(file, &own) == 0 && own.st_nlink > 0)) {
            file_ = file;
            ownName_ = std::move(name);
            return true;
        }
        ::close(file);
    }
    Fail(EEXIST);
    return false;
}

bool ReportFile::NameOwnFile() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = OwnReportFileName(name_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(file_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0)) {
            ownName_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) {
            Fail(errno);
            return false;
        }
    }
    Fail(EEXIST);
    return false;
}

void ReportFile::Append(std::string_view block) {
    if (!intact_ || finished_) return;  // a report with a hole in it is no report: stop writing
    if (pending_.size() + block.size() > kBlockSize && !Flush()) return;
    if (block.size() >= kBlockSize) {
        WriteAll(block);
    } else {
        pending_.append(block);
    }
}

bool ReportFile::Flush() {
    const bool written = WriteAll(pending_);
    pending_.clear();
    return written;
}

bool ReportFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        written_ += static_cast<uint64_t>(written);
    }
    return true;
}

void ReportFile::Finish() {
    if (!intact_ || finished_) return;
    if (!Flush()) return;
    // The bytes reach the disk before the name does; a late write error (a full disk over the
    // network, a failing device) shows here and keeps the earlier report.
    if (::fsync(file_) != 0 && errno != EINVAL) {
        Fail(errno);
        return;
    }
    if (ownName_.empty() && !NameOwnFile()) return;
    if (::renameat(folder_, ownName_.c_str(), folder_, name_.c_str()) != 0) {
        Fail(errno);
        return;
    }
    ownName_.clear();
    FlushFolder(folder_);
    finished_ = true;
    pending_ = std::string();  // the memory goes, the descriptor stays for reading back
}

bool ReportFile::ReadAt(uint64_t offset, size_t size, std::string& bytes) const {
    bytes.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t read = ::pread(Descriptor(), bytes.data() + got, size - got,
                                     static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) break;
        got += static_cast<size_t>(read);
    }
    bytes.resize(got);
    return got == size;
}

void ReportFile::Fail(int error) {
    intact_ = false;
    reason_ = path_ + " (" + ReasonText(error) + ")";
    Drop();
}

void ReportFile::Abandon() {
    if (finished_) return;
    Drop();
    intact_ = false;
    reason_.clear();
}

// The run's own file goes, and with it the space it took; the target is not touched.
void ReportFile::Drop() {
    if (file_ >= 0) {
        if (!ownName_.empty()) ::unlinkat(folder_, ownName_.c_str(), 0);
        ::close(file_);
    }
    file_ = -1;
    ownName_.clear();
    pending_ = std::string();
}

}  // namespace ratemark
