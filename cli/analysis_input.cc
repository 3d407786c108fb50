// Stands in for the engine's data-text reader with limits until that lands: the same
// grammar (names, then rows of integer codes, the data ending at a row boundary), the same
// messages, no limits.
#include "analysis_input.h"

#include <ostream>
#include <string>
#include <vector>

#include "input/text_encoding.h"
#include "messages.h"
#include "text_scanner.h"

namespace ratemark {

std::optional<Ratings> ReadRatingsForAnalysis(std::string_view bytes, std::ostream& err) {
    const DecodedText decoded = DecodeText(bytes);
    const auto fail = [&](std::string_view message) -> std::optional<Ratings> {
        err << Windows1252ToUtf8(message) << '\n' << std::flush;
        return std::nullopt;
    };
    TextScanner scanner(decoded.utf8);
    Ratings ratings;
    std::optional<std::string_view> firstCodeWord;
    while (const auto word = scanner.NextWord()) {
        if (IsDigit(word->front())) {
            firstCodeWord = word;
            break;
        }
        ratings.coderNames.emplace_back(*word);
    }
    if (ratings.coderNames.empty()) return fail(messages::kNoCoderNames);
    const int32_t coders = ratings.CoderCount();
    std::optional<int32_t> code;
    if (firstCodeWord) code = LeadingInteger(*firstCodeWord);
    if (!code) return fail(messages::kFirstRowFault);
    ratings.codes.push_back(*code);
    for (int32_t coder = 1; coder < coders; ++coder) {
        code = scanner.NextInteger();
        if (!code) return fail(messages::kFirstRowFault);
        ratings.codes.push_back(*code);
    }
    ratings.unitCount = 1;
    while (const auto rowStart = scanner.NextInteger()) {
        ratings.codes.push_back(*rowStart);
        for (int32_t coder = 1; coder < coders; ++coder) {
            code = scanner.NextInteger();
            if (!code) return fail(messages::kNotRectangular);
            ratings.codes.push_back(*code);
        }
        ++ratings.unitCount;
    }
    return ratings;
}

}  // namespace ratemark
