/*
 * Parses a code book into code and label pairs and looks codes up by label. The first line that is
 * not blank settles the form for the whole book: either each line brings its own code, or each
 * line is a label numbered by its position. Every line then passes the same checks for missing
 * markers and for repeated codes or labels. The first fault empties the book and ends the reading,
 * so a caller gets a complete book or an error, not a part of one.
 */
#include "input/code_book.h"

#include <unordered_set>

#include "input/code_cell.h"
#include "input/text_encoding.h"
#include "ratings.h"

namespace ratemark {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// "a ""b""" -> a "b": the way spreadsheets quote a cell.
std::string Unquoted(std::string_view label) {
    // A lone quote character is both front and back; the size check keeps it as it is and stops
    // size() - 2 from wrapping around.
    if (label.size() < 2 || label.front() != '"' || label.back() != '"') return std::string(label);
    std::string text;
    const std::string_view inner = label.substr(1, label.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        text.push_back(inner[i]);
        // Skips the second quote of a pair, so two quotes inside the label give one, while a
        // single inner quote is kept.
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return text;
}

struct CodedLine {
    int32_t code;
    std::string_view label;
};

// "3,gut", "3;gut" or "3<tab>gut": a whole number before the first separator.
std::optional<CodedLine> SplitCoded(std::string_view line) {
    const size_t separator = line.find_first_of(",;\t");
    if (separator == std::string_view::npos) return std::nullopt;
    const CodeCell cell = ReadCodeCell(Trimmed(line.substr(0, separator)));
    // Text before the separator that is no whole 32-bit number means the line has no code: "gut,
    // aber kurz" gives nullopt, and in a book without codes the whole line is then the label.
    if (cell.kind == CodeCellKind::kNotInteger || cell.kind == CodeCellKind::kOutOfRange) {
        return std::nullopt;
    }
    // 999 reads as "missing": kept as the code so that the check below can name it.
    return CodedLine{cell.kind == CodeCellKind::kMissing ? kMissingCode : cell.code,
                     Trimmed(line.substr(separator + 1))};
}

std::string InGermanQuotes(std::string_view text) { return "\u201E" + std::string(text) + "\u201C"; }

// "code,label" or "Code;Kategorie" above the lines: a header, as spreadsheets export it.
bool IsHeader(std::string_view line) {
    const size_t separator = line.find_first_of(",;\t");
    if (separator == std::string_view::npos) return false;
    std::string first(Trimmed(line.substr(0, separator)));
    // Lowers ASCII letters by their fixed distance of 32, so "Code" and "CODE" both match without
    // depending on a locale.
    for (char& c : first) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return first == "code" || first == "kode" || first == "wert" || first == "value";
}

}  // namespace

std::optional<int32_t> CodeBook::CodeOf(std::string_view label) const {
    for (const auto& [code, name] : categories) {
        if (name == label) return code;
    }
    return std::nullopt;
}

bool CodeBook::HasCode(int32_t code) const {
    for (const auto& category : categories) {
        if (category.first == code) return true;
    }
    return false;
}

int32_t NthWordCode(size_t n) {
    // Position 997 gives 998, position 998 would give 999 and becomes 1000, and position 999 gives
    // 1000 and becomes 1001, so the numbers stay distinct and rising.
    const auto code = static_cast<int64_t>(n) + 1;
    return static_cast<int32_t>(code >= kMissingCode ? code + 1 : code);
}

CodeBookReading ReadCodeBook(std::string_view bytes) {
    // The lines and labels below are views into this decoded text, so it has to live until the
    // loop ends.
    const std::string text = DecodeText(bytes).utf8;
    CodeBookReading reading;
    const auto fail = [&](int64_t line, const std::string& what) {
        // Categories read before the fault are dropped, so that an error never comes with a
        // partial book.
        reading.book.categories.clear();
        reading.error = "Codebuch, Zeile " + std::to_string(line) + ": " + what;
        return reading;
    };

    std::optional<bool> coded;  // decided by the first line that is not blank
    std::unordered_set<std::string> labels;
    std::unordered_set<int32_t> codes;
    int64_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = Trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        // A header counts only while the form is undecided; it fixes the form to coded, and the
        // same words further down are refused as a line without a code.
        if (!coded && IsHeader(line)) {
            coded = true;
            continue;
        }

        const std::optional<CodedLine> split = SplitCoded(line);
        if (!coded) coded = split.has_value();
        if (*coded && !split) {
            return fail(lineNumber, InGermanQuotes(line) + " hat keinen Code vor dem Label; die erste Zeile "
                                                   "gibt Codes an (Code,Label)");
        }
        // The number comes from the categories kept so far, not from the line number, so blank
        // lines use up no code.
        const int32_t code = *coded ? split->code : NthWordCode(reading.book.categories.size());
        std::string label = Unquoted(*coded ? split->label : line);
        // A label that reads as a missing code ("NA", ".", 999 or nothing) is refused, since the
        // same word in a cell would mean "not coded".
        if (ReadCodeCell(label).kind == CodeCellKind::kMissing) {
            return fail(lineNumber, "leeres Label oder ein Zeichen f\u00FCr fehlende Codes: " +
                                        InGermanQuotes(label));
        }
        if (code == kMissingCode) {
            return fail(lineNumber, "999 markiert fehlende Codes und kann keine Kategorie sein");
        }
        if (!codes.insert(code).second) {
            return fail(lineNumber, "Code " + std::to_string(code) + " kommt zweimal vor");
        }
        // Labels are compared after unquoting, so gut and "gut" in quotes count as the same label.
        if (!labels.insert(label).second) {
            return fail(lineNumber, "Label " + InGermanQuotes(label) + " kommt zweimal vor");
        }
        reading.book.categories.emplace_back(code, std::move(label));
    }
    // Reached without an earlier fault, by an empty text, blank lines alone or a header with
    // nothing below it.
    if (reading.book.categories.empty()) {
        reading.error = "Codebuch ist leer: keine Zeile mit einem Label";
    }
    return reading;
}

}  // namespace ratemark
