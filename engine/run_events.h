#pragma once
// What a run tells the user besides its figures: hints that let it go on and failures that
// end a step or the run. Each event names where it belongs (a pair, a data row, a word); the
// texts are made from it in one place (output/messages.h).
#include <cstdint>
#include <optional>
#include <string>

namespace ratemark {

// A pair of coders by index: the lower heads the columns, the higher the rows.
struct PairIdentity {
    int32_t columnCoder = 0;
    int32_t rowCoder = 0;
    bool operator==(const PairIdentity&) const = default;
};

enum class RunEventKind {
    // Reading the data text.
    kNoCoderNames,
    kTooManyCoders,
    kNameTooLong,
    kFirstRowFault,
    kNotRectangular,
    kCodeOutOfRange,  // a code after the first row beyond the 32-bit range
    kTooManyRows,
    kDataEndsEarly,  // a word at a row start that is no number and no appended report
    // The run and its pair loop.
    kReadFailed,
    kNoVariables,
    kKappaFailed,
    kCrossTablesFailed,
    kReportNotWritten,
    // A pair's cross table and coefficients.
    kNoCommonCategories,
    kCategoryCountsDiffer,
    kOffDiagonalCategories,
    kTooManyCategories,
    kKappaNotPositive,
};

struct RunEvent {
    RunEventKind kind;
    std::optional<PairIdentity> pair = std::nullopt;  // the pair whose step showed it
    std::string word = {};             // the offending word (UTF-8), or the report's failure reason
    std::optional<int32_t> dataRow = std::nullopt;  // the data row (counted from 1) a reader event is about
};

// Hints leave the step's result as it is; every other event ends a step or the run.
constexpr bool IsHint(RunEventKind kind) {
    return kind == RunEventKind::kCategoryCountsDiffer ||
           kind == RunEventKind::kOffDiagonalCategories || kind == RunEventKind::kDataEndsEarly;
}

}  // namespace ratemark
