#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "report_sink.h"

namespace ratemark {

// The report as a file on disk ("RATEMARK_OUT.txt" by default), replaced whole when the run
// ends. The run writes into a file of its own in the target's folder, created exclusively
// (unnamed where the file system allows it), and Finish renames that file over the target:
// until then an earlier report stays whole, parallel runs never mix, and a link, FIFO or
// device under the target's name is replaced, never written through. A run killed before
// Finish leaves no file behind, or one that the next run for the same target removes.
// A replaced report keeps its permission bits, and its group and owner where the process may
// set them. The bytes and then the rename are flushed to disk, so that a power loss leaves
// the earlier report or the new one, never an empty file.
// Blocks go to the kernel a quarter mebibyte at a time. Line ends are "\n", as the platform's.
class ReportFile final : public ReportSink {
public:
    explicit ReportFile(std::string path);
    // An unfinished report goes with its file; the target stays as it was.
    ~ReportFile() override;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool Begin() override;
    void Append(std::string_view block) override;
    void Finish() override;
    // The run's own file goes; the target is not touched.
    void Abandon() override;
    bool Intact() const override { return intact_; }
    std::string FailureReason() const override { return reason_; }
    const std::string& Path() const { return path_; }

    // After a successful Finish, this run's own bytes, read through its own descriptor and
    // never by name: another run may already have replaced the file.
    bool Finished() const { return finished_ && intact_; }
    uint64_t Size() const { return written_; }
    // Reads `size` bytes from `offset` into `bytes`; false on a read error.
    bool ReadAt(uint64_t offset, size_t size, std::string& bytes) const;
    // The descriptor itself, for readers that want one; it stays this object's. -1 before Finish.
    int Descriptor() const { return Finished() ? file_ : -1; }

private:
    bool OpenFolder();
    bool CreateOwnFile();
    bool NameOwnFile();
    bool WriteAll(std::string_view bytes);
    bool Flush();
    void Fail(int error);
    void Drop();
    void Close();

    std::string path_;
    int folder_ = -1;      // the target's folder
    std::string name_;     // the target's name in it
    int file_ = -1;        // the run's own file
    std::string ownName_;  // its name in the folder; empty while it has none
    std::string pending_;  // blocks not yet written
    uint64_t written_ = 0;
    bool intact_ = false;
    bool finished_ = false;
    std::string reason_;
};

inline constexpr std::string_view kReportFileName = "RATEMARK_OUT.txt";

}  // namespace ratemark
