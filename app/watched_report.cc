/*
 * Passes a report on to its sink, keeps a copy of the text and follows the headings in it. Append
 * forwards each block and then cuts the copy into lines; LineCompleted sets or clears the current
 * pair by how a line begins.
 */
#include "watched_report.h"

namespace ratemark {
namespace {

constexpr std::string_view kPairHeadingStart = "=== Paar ";
constexpr std::string_view kPairHeadingEnd = " ===";
constexpr std::string_view kSummaryHeadingStart = "=== Alle ";
constexpr std::string_view kReferenceLineStart = "Formeln in Hubert";

}  // namespace

bool WatchedReport::Begin() {
    text_.clear();
    lineStart_ = 0;
    pair_.clear();
    return sink_.Begin();
}

void WatchedReport::Append(std::string_view block) {
    sink_.Append(block);
    const size_t from = text_.size();
    text_.append(block);
    // A block may end in the middle of a line. The search covers only the new text, but the line
    // is taken from lineStart_, so a heading split over two blocks is still seen whole.
    for (size_t end = text_.find('\n', from); end != std::string::npos; end = text_.find('\n', end + 1)) {
        LineCompleted(std::string_view(text_).substr(lineStart_, end - lineStart_));
        lineStart_ = end + 1;
    }
}

void WatchedReport::LineCompleted(std::string_view line) {
    // "=== Paar A, B ===" leaves "A, B". The line is a view into text_, which a later append may
    // move, so the pair is copied.
    if (line.starts_with(kPairHeadingStart) && line.ends_with(kPairHeadingEnd)) {
        line.remove_prefix(kPairHeadingStart.size());
        line.remove_suffix(kPairHeadingEnd.size());
        pair_.assign(line);
    } else if (line.starts_with(kSummaryHeadingStart) || line.starts_with(kReferenceLineStart)) {
        pair_.clear();
    }
}

}  // namespace ratemark
