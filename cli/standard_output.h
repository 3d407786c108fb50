#pragma once
// Standard output as the program writes it: every write checked, so that a full disk, a
// closed descriptor or a reader that went away ends the run with a message and exit status 1,
// never with status 0 and a cut JSON.
#include <array>
#include <optional>
#include <streambuf>
#include <string>

namespace ratemark {

// A stream buffer over a file descriptor that keeps the first write error. After it, further
// output is dropped and the stream reports failure.
class DescriptorOutput final : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor) : descriptor_(descriptor) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ~DescriptorOutput() override { sync(); }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first failed write, if one failed.
    std::optional<int> Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool WriteAll(const char* bytes, size_t count);
    bool Drain();

    int descriptor_;
    std::optional<int> error_;
    std::array<char, size_t{1} << 16> buffer_{};
};

// Why writing to `out` failed, for "cannot write to standard output: ...": the system's
// reason where `out` writes through a DescriptorOutput, else a plain "write error".
std::string OutputFailureText(const std::ostream& out);

// A closed standard descriptor (a program started with ">&-") would be reused by the next
// file the run opens, and the report or a table would receive what was meant for the
// terminal. Each closed one of 0, 1 and 2 is taken by /dev/null opened the wrong way round, so
// that reading standard input or writing standard output fails as the closed descriptor would.
void TakeClosedStandardDescriptors();

}  // namespace ratemark
