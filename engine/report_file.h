#pragma once
#include <string>
#include <string_view>

#include "report_sink.h"

namespace ratemark {

// The report as a file on disk ("RATEMARK_OUT.txt" by default). The file stays open for
// the run; each block goes to the kernel with one write, so the file is complete on disk
// after every step. Line ends are written as "\n", the platform's text line end here.
class ReportFile final : public ReportSink {
public:
    explicit ReportFile(std::string path);
    ~ReportFile() override;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool Begin() override;
    void Append(std::string_view block) override;
    bool Intact() const override { return intact_; }
    std::string FailureReason() const override { return reason_; }
    const std::string& Path() const { return path_; }

private:
    void Fail(int error);

    std::string path_;
    int fd_ = -1;
    bool intact_ = false;
    std::string reason_;
};

inline constexpr std::string_view kReportFileName = "RATEMARK_OUT.txt";

}  // namespace ratemark
