/*
 * Feeds bytes to the table reader in a chosen format and compares the parts of the result with
 * each other: cell storage, unit ids, coder names and category labels. A refused table passes if
 * its message is fit to show. No study is computed.
 */
#include "checked_table_read.h"

#include "input/table_file.h"
#include "input/text_encoding.h"

namespace ratemark::fuzzing {

std::string CheckedTableRead(std::string_view input) {
    static constexpr TableFormat kFormats[] = {
        TableFormat::kXlsx,  TableFormat::kOds,          TableFormat::kLabelStudio, TableFormat::kDoccano,
        TableFormat::kProdigy, TableFormat::kSpss,       TableFormat::kSpssPortable, TableFormat::kStata,
        TableFormat::kSas,   TableFormat::kDelimited,
    };
    if (input.empty()) return "";
    // The cast keeps the index from going negative for bytes of 0x80 and above. A first byte of 13
    // gives 13 % 10 = 3, doccano. Reordering or extending the list changes which format a stored
    // input selects.
    const TableFormat format = kFormats[static_cast<unsigned char>(input[0]) % std::size(kFormats)];
    input.remove_prefix(1);

    const TableReading reading = ReadTableBytes(input, format, {});
    if (!reading.ok()) {
        const std::string& message = reading.error->message;
        if (message.empty()) return "a fault without a message";
        if (!IsValidUtf8(message)) return "a message that is not UTF-8: " + message;
        if (message.find('\n') != std::string::npos) return "a message of several lines: " + message;
        return "";
    }
    const Ratings& ratings = reading.ratings;
    if (ratings.CodedOnly()) {
        // There is one more start than there are units: units with 2, 0 and 1 cells have the
        // starts 0, 2, 2, 3, and the last equals the number of cells. The size test comes first,
        // so back() has an element to read.
        if (ratings.unitStart.size() != static_cast<size_t>(ratings.unitCount) + 1 ||
            ratings.unitStart.back() != ratings.cells.size()) {
            return "coded cells do not match the unit count";
        }
        for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
            const auto cells = ratings.UnitCells(unit);
            for (size_t i = 0; i < cells.size(); ++i) {
                // Coders must rise strictly, so the same coder twice in one unit is a fault too.
                if (cells[i].coder < 0 || cells[i].coder >= ratings.CoderCount() || cells[i].code == kMissingCode ||
                    (i > 0 && cells[i - 1].coder >= cells[i].coder)) {
                    return "a unit's coded cells out of coder order, or a missing code among them";
                }
            }
        }
    } else if (ratings.codes.size() != static_cast<size_t>(ratings.unitCount) * ratings.coderNames.size()) {
        return "codes do not fill units x coders";
    }
    // An empty list is allowed: it means the data name no units.
    if (!ratings.unitIds.empty() && ratings.unitIds.size() != static_cast<size_t>(ratings.unitCount)) {
        return "unit ids do not match the unit count";
    }
    for (const std::string& name : ratings.coderNames) {
        if (name.empty() || !IsValidUtf8(name)) return "an empty or invalid coder name";
    }
    for (const auto& [code, label] : ratings.categoryLabels) {
        if (code == kMissingCode || !IsValidUtf8(label)) return "a category that is the missing code or not UTF-8";
    }
    return "";
}

}  // namespace ratemark::fuzzing
