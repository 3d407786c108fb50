#include "report_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ratemark {

ReportFile::ReportFile(std::string path) : path_(std::move(path)) {}

ReportFile::~ReportFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReportFile::Begin() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    intact_ = true;
    reason_.clear();
    return true;
}

void ReportFile::Append(std::string_view block) {
    if (!intact_) return;  // a report with a hole in it is no report: stop writing
    while (!block.empty()) {
        const ssize_t written = ::write(fd_, block.data(), block.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return;
        }
        block.remove_prefix(static_cast<size_t>(written));
    }
}

namespace {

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

}  // namespace

void ReportFile::Fail(int error) {
    intact_ = false;
    reason_ = path_ + " (" + ReasonText(error) + ")";
}

}  // namespace ratemark
