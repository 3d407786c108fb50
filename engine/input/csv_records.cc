/*
 * Splits a delimited text into records in one forward pass and guesses its separator from the
 * first line. Next gathers fields until no separator follows, then steps over the line end;
 * ReadField leaves the position on the separator, line end or text end that closed the field, and
 * Next relies on this. The line counter moves both at line ends and at breaks inside quotes, so
 * that messages name the right line. A syntax error is kept, and every later call to Next returns
 * false.
 */
#include "input/csv_records.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ratemark {
namespace {

// A field kept for a message ends here, so a runaway quote does not copy the whole file.
constexpr size_t kShownFieldLength = 200;

// Cut before a UTF-8 continuation byte would leave half a character.
std::string_view Cut(std::string_view text, size_t length) {
    // Also keeps text[length] below within the text.
    if (text.size() <= length) return text;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return text.substr(0, length);
}

std::string_view TrimBlanks(std::string_view text, char separator) {
    // A tab that separates fields is no blank; trimming it would remove content from a quoted
    // field in a tab-separated text.
    const auto blank = [&](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

char DetectSeparator(std::string_view text, char preferred) {
    constexpr std::array<char, 3> kCandidates = {',', ';', '\t'};
    std::array<int64_t, 3> counts{};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;  // a doubled quote toggles twice
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (size_t i = 0; i < kCandidates.size(); ++i) {
            if (c == kCandidates[i]) ++counts[i];
        }
    }
    int64_t most = 0;
    for (const int64_t count : counts) most = std::max(most, count);
    for (size_t i = 0; i < kCandidates.size(); ++i) {
        // For "a,b;c" comma and semicolon tie at one each: a preferred semicolon wins here, while
        // a preferred tab has count 0 and leaves the choice to the next loop, which takes the
        // comma. With no separator at all, every count equals zero and the preferred candidate is
        // returned.
        if (kCandidates[i] == preferred && counts[i] == most) return preferred;
    }
    for (size_t i = 0; i < kCandidates.size(); ++i) {
        if (counts[i] == most && most > 0) return kCandidates[i];
    }
    return preferred;
}

// The text is a view and is not copied, so the caller must keep it alive while reading.
CsvRecordReader::CsvRecordReader(std::string_view text, char separator)
    : text_(text), separator_(separator) {}

bool CsvRecordReader::AtLineEnd() const {
    return position_ >= text_.size() || text_[position_] == '\n' || text_[position_] == '\r';
}

// CR LF, LF and a lone CR (old Mac spreadsheets) each end a line.
void CsvRecordReader::EndLine() {
    if (position_ >= text_.size()) return;
    // Steps over the CR of a CR LF pair, so that the pair counts as one line.
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
        ++position_;
    }
    ++position_;
    ++line_;
}

bool CsvRecordReader::Next(CsvRecord& record) {
    while (!error_ && position_ < text_.size()) {
        record.clear();
        bool more = true;
        while (more) {
            if (!ReadField(record)) return false;
            more = position_ < text_.size() && text_[position_] == separator_;
            // After a trailing separator the loop runs once more, so "a," gives two fields, the
            // second one empty.
            if (more) ++position_;
        }
        EndLine();
        // A line with nothing but blanks or an empty pair of quotes is skipped too, while "," has
        // two fields and is kept as a record.
        const bool blankLine = record.size() == 1 && record.front().text.empty();
        if (!blankLine) return true;
    }
    return false;
}

bool CsvRecordReader::ReadField(CsvRecord& record) {
    const int64_t startLine = line_;
    const auto column = static_cast<int32_t>(record.size() + 1);
    size_t start = position_;
    while (start < text_.size() && IsBlank(text_[start])) ++start;

    // Quotes have a meaning only at the start of a field, after any blanks; in ab"c the quote is
    // ordinary text.
    if (start >= text_.size() || text_[start] != '"') {
        while (!AtLineEnd() && text_[position_] != separator_) ++position_;
        const std::string_view raw = text_.substr(start, position_ - start);
        record.push_back({std::string(TrimBlanks(raw, separator_)), startLine});
        return true;
    }

    std::string text;
    position_ = start + 1;
    while (true) {
        const size_t quote = text_.find('"', position_);
        const size_t end = quote == std::string_view::npos ? text_.size() : quote;
        for (size_t i = position_; i < end; ++i) {
            // A line break inside quotes belongs to the field but still counts as a line.
            if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= end || text_[i + 1] != '\n'))) {
                ++line_;
            }
        }
        text.append(text_.substr(position_, end - position_));
        if (quote == std::string_view::npos) {
            // The opening quote is put back in front, so that the message shows the field as it
            // stands in the text.
            std::string shown(1, '"');
            shown.append(Cut(text, kShownFieldLength));
            error_ = CsvSyntaxError{CsvFault::kUnclosedQuote, startLine, column, std::move(shown)};
            return false;
        }
        position_ = quote + 1;
        // For "a""b" the first pass takes a, the pair adds one quote, and the next pass takes b up
        // to the closing quote.
        if (position_ < text_.size() && text_[position_] == '"') {
            text.push_back('"');
            ++position_;
            continue;
        }
        break;
    }
    while (position_ < text_.size() && IsBlank(text_[position_])) ++position_;
    // After the closing quote and any blanks, a separator or line end must follow; "ab"x fails
    // here, and the message shows the field with the stray text up to the next separator or line
    // break.
    if (!AtLineEnd() && text_[position_] != separator_) {
        size_t stray = position_;
        while (stray < text_.size() && text_[stray] != separator_ && text_[stray] != '\n' &&
               text_[stray] != '\r') {
            ++stray;
        }
        std::string shown(1, '"');
        shown.append(text).append(1, '"').append(text_.substr(position_, stray - position_));
        error_ = CsvSyntaxError{CsvFault::kTextAfterQuote, startLine, column,
                                std::string(Cut(shown, kShownFieldLength))};
        return false;
    }
    // Blanks just inside the quotes are cut as well, and the field keeps the line it started on
    // even if it spans several.
    record.push_back({std::string(TrimBlanks(text, separator_)), startLine});
    return true;
}

}  // namespace ratemark
