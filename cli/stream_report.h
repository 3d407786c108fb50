#pragma once
// The report on standard output ("--report -"): the bytes a report file would hold, in large
// blocks, and no file.
#include <ostream>
#include <string>
#include <string_view>

#include "report_sink.h"

namespace ratemark {

class StreamReport final : public ReportSink {
public:
    explicit StreamReport(std::ostream& out) : out_(out) {}

    bool Begin() override { return Intact(); }
    void Append(std::string_view block) override {
        pending_.append(block);
        if (pending_.size() >= kBlockSize) Flush();
    }
    void Finish() override {
        Flush();
        out_.flush();
    }
    bool Intact() const override { return !out_.fail(); }
    std::string FailureReason() const override { return "Standardausgabe (Schreibfehler)"; }

private:
    static constexpr size_t kBlockSize = size_t{1} << 20;

    void Flush() {
        if (Intact()) out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        pending_.clear();
    }

    std::ostream& out_;
    std::string pending_;
};

}  // namespace ratemark
