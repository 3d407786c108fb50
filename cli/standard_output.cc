/*
 * Carries stream output to a file descriptor through a fixed buffer. overflow, xsputn and sync
 * empty it through Drain, and the bytes leave in WriteAll, which records the first failure in
 * error_ for OutputFailureText to explain. TakeClosedStandardDescriptors stands apart and has to
 * run before other files are opened.
 */
#include "standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

namespace ratemark {

bool DescriptorOutput::WriteAll(const char* bytes, size_t count) {
    if (error_) return false;
    while (count > 0) {
        const ssize_t written = ::write(descriptor_, bytes, count);
        // A signal came before anything was written; the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of nothing sets no errno and could repeat forever, so it counts as EIO.
            error_ = written < 0 ? errno : EIO;
            return false;
        }
        // write() may take only part of the block; the rest follows in the next round.
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool DescriptorOutput::Drain() {
    const bool written = WriteAll(pbase(), static_cast<size_t>(pptr() - pbase()));
    // Emptied after a failure too, so unsent bytes are dropped.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    // Called with eof, this only flushes, and must return something other than eof to report
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    const auto size = static_cast<size_t>(count);
    // With 65,000 of the 65,536 bytes used, 500 more are copied, while 600 go past the buffer.
    if (size <= static_cast<size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    // A large block goes out whole, behind what is buffered, without a copy.
    if (!Drain() || !WriteAll(text, size)) return 0;
    return count;
}

int DescriptorOutput::sync() { return Drain() ? 0 : -1; }

std::string OutputFailureText(const std::ostream& out) {
    const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
    if (descriptor == nullptr || !descriptor->Error()) return "write error";
    const int error = *descriptor->Error();
    // Also the error of writing to a descriptor that TakeClosedStandardDescriptors filled.
    if (error == EBADF) return "it is closed";
    return std::generic_category().message(error);
}

void TakeClosedStandardDescriptors() {
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free descriptor: this one, since those below are taken.
        const int taken = ::open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (taken >= 0 && taken != descriptor) {
            ::dup2(taken, descriptor);
            ::close(taken);
        }
    }
}

}  // namespace ratemark
