#include "output/messages.h"

#include "output/shown_text.h"

namespace ratemark {
namespace {

// A long word is shown cut, so that a pasted file of one endless word makes a readable box.
constexpr size_t kShownWordLength = 40;

// A word from the data; its control characters would garble the box or the terminal.
std::string ShownWord(std::string_view word) { return ShownText(word, kShownWordLength); }

// Where in the data a reader's message belongs: " (Datenzeile 3: „NA“)".
std::string Where(const RunEvent& event) {
    if (!event.dataRow) return {};
    std::string where = " (Datenzeile " + std::to_string(*event.dataRow);
    where.append(event.word.empty() ? ", Ende des Textes)" : ": „" + ShownWord(event.word) + "“)");
    return where;
}

}  // namespace

std::string MessageText(const RunEvent& event) {
    using namespace messages;
    switch (event.kind) {
        case RunEventKind::kNoCoderNames: return std::string(kNoCoderNames);
        case RunEventKind::kTooManyCoders:
            return std::string(kTooManyCoders) + (event.word.empty() ? "" : " („" + ShownWord(event.word) + "“)");
        case RunEventKind::kNameTooLong: return std::string(kNameTooLong) + ShownWord(event.word);
        case RunEventKind::kFirstRowFault: return std::string(kFirstRowFault) + Where(event);
        case RunEventKind::kNotRectangular: return std::string(kNotRectangular) + Where(event);
        case RunEventKind::kCodeOutOfRange: return std::string(kCodeOutOfRange) + Where(event);
        case RunEventKind::kTooManyRows: return std::string(kTooManyRows) + Where(event);
        case RunEventKind::kDataEndsEarly:
            return "--> Hinweis: Die Daten enden vor Datenzeile " + std::to_string(event.dataRow.value_or(0)) +
                   " bei „" + ShownWord(event.word) +
                   "“, das keine ganze Zahl ist; was danach steht, wird nicht gelesen.";
        case RunEventKind::kReadFailed: return std::string(kReadFailed);
        case RunEventKind::kNoVariables: return std::string(kNoVariables);
        case RunEventKind::kKappaFailed: return std::string(kKappaFailed);
        case RunEventKind::kCrossTablesFailed: return std::string(kCrossTablesFailed);
        // The reason names the report's path, which may hold any byte but "/" and NUL.
        case RunEventKind::kReportNotWritten: return std::string(kReportNotWritten) + ShownText(event.word);
        case RunEventKind::kNoCommonCategories: return std::string(kNoCommonCategories);
        case RunEventKind::kCategoryCountsDiffer: return std::string(kCategoryCountsDiffer);
        case RunEventKind::kOffDiagonalCategories: return std::string(kOffDiagonalCategories);
        case RunEventKind::kTooManyCategories: return std::string(kTooManyCategories);
        case RunEventKind::kKappaNotPositive: return std::string(kKappaNotPositive);
    }
    return {};
}

}  // namespace ratemark
