// The data text: coder names, then the codes row by row; line breaks carry no meaning.
#include <string>
#include <vector>

#include "messages.h"
#include "number_format.h"
#include "steps.h"
#include "text_scanner.h"

namespace ratemark {
namespace {

constexpr std::string_view kCoderLine = "\nCodierer: ";
constexpr std::string_view kCoderCountLine = "\nAnzahl Codierer: ";
constexpr std::string_view kRowCountLine = "\nAnzahl Datenzeilen: ";
constexpr std::string_view kAfterRowCount = "   ";

// A long word is shown cut, so that a pasted file of one endless word makes a readable box.
constexpr size_t kShownWordLength = 40;

// Control bytes of a pasted binary file would garble the box (a NUL would even end its text):
// they are shown as "?".
std::string NameTooLongMessage(std::string_view word) {
    std::string message(messages::kNameTooLong);
    for (const char c : word.substr(0, kShownWordLength)) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
        message.push_back(control ? '?' : c);
    }
    if (word.size() > kShownWordLength) message.append("...");
    return message;
}

}  // namespace

int32_t ReadInputData(RunContext& context, std::string_view dataText) {
    DataSet& data = context.dataSet;
    data = DataSet{};
    if (!context.report.Begin()) return -1;

    std::string header;
    // What has been read so far stays in the report when a message stops the reader.
    const auto fail = [&](std::string_view message) {
        context.report.Append(header);
        context.Show(message);
        return 0;
    };

    TextScanner scanner(dataText);
    std::vector<std::string> names;
    std::optional<std::string_view> firstCodeWord;
    while (const auto word = scanner.NextWord()) {
        if (IsDigit(word->front())) {
            firstCodeWord = word;
            break;
        }
        if (word->size() > DataSet::kNameLength) return fail(NameTooLongMessage(*word));
        header.append(kCoderLine).append(*word);
        names.emplace_back(*word);
        if (names.size() > static_cast<size_t>(DataSet::kCoderLimit)) {
            return fail(messages::kTooManyCoders);
        }
    }
    if (names.empty()) return fail(messages::kNoCoderNames);

    const auto coderCount = static_cast<int32_t>(names.size());
    header.append(kCoderCountLine);
    AppendInteger(header, coderCount);
    header.append("\n");

    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(coderCount) * 64);
    std::optional<int32_t> firstCode;
    if (firstCodeWord) firstCode = LeadingInteger(*firstCodeWord);
    if (!firstCode) return fail(messages::kFirstRowFault);
    codes.push_back(*firstCode);
    for (int32_t coder = 1; coder < coderCount; ++coder) {
        const auto code = scanner.NextInteger();
        if (!code) return fail(messages::kFirstRowFault);
        codes.push_back(*code);
    }

    int32_t rowCount = 1;
    while (const auto rowStart = scanner.NextInteger()) {
        codes.push_back(*rowStart);
        for (int32_t coder = 1; coder < coderCount; ++coder) {
            const auto code = scanner.NextInteger();
            if (!code) return fail(messages::kNotRectangular);
            codes.push_back(*code);
        }
        ++rowCount;
        if (rowCount == DataSet::kRowLimit) return fail(messages::kTooManyRows);
    }

    header.append(kRowCountLine);
    AppendInteger(header, rowCount);
    header.append(kAfterRowCount);
    context.report.Append(header);

    data.rowCount = rowCount;
    data.coderCount = coderCount;
    data.codes = std::move(codes);
    data.coderNames = std::move(names);
    data.hasData = true;
    return 1;
}

}  // namespace ratemark
