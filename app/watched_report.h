#pragma once
// The report on its way to its sink, watched: which pair the engine is computing (from the
// pair headings it writes) and the whole text for the overview, without reading the file back.
#include <string>
#include <string_view>

#include "report_sink.h"

namespace ratemark {

class WatchedReport final : public ReportSink {
public:
    explicit WatchedReport(ReportSink& sink) : sink_(sink) {}

    bool Begin() override;
    void Append(std::string_view block) override;
    void Finish() override { sink_.Finish(); }
    void Abandon() override { sink_.Abandon(); }
    bool Intact() const override { return sink_.Intact(); }
    std::string FailureReason() const override { return sink_.FailureReason(); }

    // The pair of the last heading, "A (Spalten), B (Zeilen)" (Windows-1252), or empty before
    // the first pair and once the summary has begun.
    const std::string& CurrentPair() const { return pair_; }
    const std::string& Text() const { return text_; }

private:
    void LineCompleted(std::string_view line);

    ReportSink& sink_;
    std::string text_;
    size_t lineStart_ = 0;  // where the line being written began in text_
    std::string pair_;
};

}  // namespace ratemark
