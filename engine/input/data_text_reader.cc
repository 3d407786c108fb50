#include "input/data_text_reader.h"

#include <string>
#include <vector>

#include "input/category_block.h"
#include "input/text_encoding.h"
#include "input/text_scanner.h"

namespace ratemark {
namespace {

// The first word of a report that an earlier Compute appended below the data.
constexpr std::string_view kAppendedReportStart = "Codierer:";

}  // namespace

DataTextReading ReadDataText(std::string_view text, const ReaderLimits& limits) {
    DataTextReading reading;
    ClassicHeader& header = reading.header;
    const auto fail = [&](RunEventKind kind, std::string_view word = {},
                          std::optional<int32_t> dataRow = std::nullopt) {
        reading.failure = RunEvent{kind, std::nullopt, std::string(word), dataRow};
        return reading;
    };
    // A code that cannot be read inside row `row`: the word it stopped at, or the text's end.
    const auto failInRow = [&](RunEventKind kind, const TextScanner& scanner, int32_t row) {
        return fail(kind, scanner.LastIntegerAtEnd() ? std::string_view() : scanner.LastIntegerWord(), row);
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
            return fail(RunEventKind::kTooManyCoders, *word);
        }
    }
    if (header.coderNames.empty()) return fail(RunEventKind::kNoCoderNames);
    header.namesComplete = true;

    const auto coderCount = static_cast<int32_t>(header.coderNames.size());
    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(coderCount) * 64);
    // The first code is a whole word: "1e3" or "0x10" is refused, not read in part.
    if (!firstCodeWord) return fail(RunEventKind::kFirstRowFault, {}, 1);
    const std::optional<int32_t> firstCode = WordAsInteger(*firstCodeWord);
    if (!firstCode) return fail(RunEventKind::kFirstRowFault, *firstCodeWord, 1);
    codes.push_back(*firstCode);
    for (int32_t coder = 1; coder < coderCount; ++coder) {
        const auto code = scanner.NextInteger();
        if (!code) return failInRow(RunEventKind::kFirstRowFault, scanner, 1);
        codes.push_back(*code);
    }

    // A number too large for a code is a fault wherever it stands, never the end of the data.
    const auto rowFault = [&] {
        return scanner.LastIntegerOutOfRange() ? RunEventKind::kCodeOutOfRange : RunEventKind::kNotRectangular;
    };
    int32_t rowCount = 1;
    while (const auto rowStart = scanner.NextInteger()) {
        codes.push_back(*rowStart);
        for (int32_t coder = 1; coder < coderCount; ++coder) {
            const auto code = scanner.NextInteger();
            if (!code) return failInRow(rowFault(), scanner, rowCount + 1);
            codes.push_back(*code);
        }
        if (rowCount == limits.maxUnits) return fail(RunEventKind::kTooManyRows);
        ++rowCount;
    }
    if (scanner.LastIntegerOutOfRange()) return failInRow(RunEventKind::kCodeOutOfRange, scanner, rowCount + 1);
    // Below the data: the categories' labels, a report of an earlier Compute, or a word that ends
    // the data early.
    std::optional<CategoryBlock> categories;
    if (!scanner.LastIntegerAtEnd()) {
        const std::string_view word = scanner.LastIntegerWord();
        categories = ReadCategoryBlock(text.substr(static_cast<size_t>(word.data() - text.data())));
        if (!categories && !word.starts_with(kAppendedReportStart)) {
            reading.hint = RunEvent{RunEventKind::kDataEndsEarly, std::nullopt, std::string(word), rowCount + 1};
        }
    }

    header.rowCount = rowCount;
    reading.ratings.coderNames = header.coderNames;
    reading.ratings.unitCount = rowCount;
    reading.ratings.codes = std::move(codes);
    if (categories) {
        reading.ratings.categoryLabels = std::move(categories->labels);
        reading.ratings.codeOrigin = categories->origin;
    }
    return reading;
}

}  // namespace ratemark
