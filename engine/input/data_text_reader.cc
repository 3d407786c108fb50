#include "input/data_text_reader.h"

#include <string>
#include <vector>

#include "input/text_encoding.h"
#include "input/text_scanner.h"

namespace ratemark {

DataTextReading ReadDataText(std::string_view text, const ReaderLimits& limits) {
    DataTextReading reading;
    ClassicHeader& header = reading.header;
    const auto fail = [&](RunEventKind kind, std::string_view word = {}) {
        reading.failure = RunEvent{kind, std::nullopt, std::string(word)};
        return reading;
    };

    TextScanner scanner(text);
    std::optional<std::string_view> firstCodeWord;
    while (const auto word = scanner.NextWord()) {
        if (IsDigit(word->front())) {
            firstCodeWord = word;
            break;
        }
        if (Utf8Length(*word) > limits.maxNameLength) return fail(RunEventKind::kNameTooLong, *word);
        header.coderNames.emplace_back(*word);
        if (header.coderNames.size() > static_cast<size_t>(limits.maxCoders)) {
            return fail(RunEventKind::kTooManyCoders);
        }
    }
    if (header.coderNames.empty()) return fail(RunEventKind::kNoCoderNames);
    header.namesComplete = true;

    const auto coderCount = static_cast<int32_t>(header.coderNames.size());
    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(coderCount) * 64);
    std::optional<int32_t> firstCode;
    if (firstCodeWord) firstCode = LeadingInteger(*firstCodeWord);
    if (!firstCode) return fail(RunEventKind::kFirstRowFault);
    codes.push_back(*firstCode);
    for (int32_t coder = 1; coder < coderCount; ++coder) {
        const auto code = scanner.NextInteger();
        if (!code) return fail(RunEventKind::kFirstRowFault);
        codes.push_back(*code);
    }

    int32_t rowCount = 1;
    while (const auto rowStart = scanner.NextInteger()) {
        codes.push_back(*rowStart);
        for (int32_t coder = 1; coder < coderCount; ++coder) {
            const auto code = scanner.NextInteger();
            if (!code) return fail(RunEventKind::kNotRectangular);
            codes.push_back(*code);
        }
        if (rowCount == limits.maxUnits) return fail(RunEventKind::kTooManyRows);
        ++rowCount;
    }

    header.rowCount = rowCount;
    reading.ratings.coderNames = header.coderNames;
    reading.ratings.unitCount = rowCount;
    reading.ratings.codes = std::move(codes);
    return reading;
}

}  // namespace ratemark
