#pragma once
// Records and fields of a delimited text (CSV, TSV, ";" as German spreadsheets write it),
// quoted as RFC 4180 has it, each field with the line it starts on for messages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ratemark {

struct CsvField {
    std::string text;  // without its quotes, a doubled quote made single, blanks around cut
    int64_t line = 0;  // from 1, where the field starts
};
using CsvRecord = std::vector<CsvField>;

enum class CsvFault { kUnclosedQuote, kTextAfterQuote };

struct CsvSyntaxError {
    CsvFault fault;
    int64_t line = 0;
    int32_t column = 0;  // from 1
    std::string value;   // the field as far as it goes
};

// The separator among ',', ';' and tab that occurs most often outside quotes in the first
// record; on a tie or when there is none, `preferred` if it is among the tied, then ',' ';' tab.
char DetectSeparator(std::string_view text, char preferred);

class CsvRecordReader {
public:
    CsvRecordReader(std::string_view text, char separator);

    // The next record into `record`; false at the end or on a syntax error (then error()
    // says where). Blank lines are skipped: spreadsheets and editors leave them at the end.
    bool Next(CsvRecord& record);
    const std::optional<CsvSyntaxError>& error() const { return error_; }
    // The share of the text read so far.
    double ShareRead() const {
        return text_.empty() ? 1.0 : static_cast<double>(position_) / static_cast<double>(text_.size());
    }

private:
    bool ReadField(CsvRecord& record);
    void EndLine();
    bool IsBlank(char c) const { return c == ' ' || (c == '\t' && separator_ != '\t'); }
    bool AtLineEnd() const;

    std::string_view text_;
    char separator_;
    size_t position_ = 0;
    int64_t line_ = 1;
    std::optional<CsvSyntaxError> error_;
};

}  // namespace ratemark
