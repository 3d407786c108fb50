/*
 * Picks a worksheet by name and words the faults of a workbook that cannot supply one. ChosenSheet
 * gives an index or -1, and NoSuchSheet words the missing sheet, passing to DamagedWorkbook when
 * the workbook has no sheets at all.
 */
#include "input/sheet_choice.h"

#include "output/shown_text.h"

namespace ratemark {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z alone; umlauts in UTF-8 must match byte for byte.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

int ChosenSheet(const std::vector<std::string>& names, const std::string& wanted) {
    if (wanted.empty()) return names.empty() ? -1 : 0;
    // The exact pass covers all names first: with sheets "data" and "Data", the wish "Data" gives
    // 1, not 0.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) return static_cast<int>(i);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameIgnoringCase(names[i], wanted)) return static_cast<int>(i);
    }
    return -1;
}

TableReading NoSuchSheet(std::string_view kind, const std::vector<std::string>& names,
                         const std::string& wanted) {
    if (names.empty()) return DamagedWorkbook(kind, "sie enth\u00E4lt kein Tabellenblatt");
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + ShownText(name, 40);
    return FailedReading(TableFault::kNoSuchSheet,
                         "Die Arbeitsmappe hat kein Blatt " + QuotedValue(wanted) + " (Bl\u00E4tter: " +
                             list + ")",
                         wanted);
}

TableReading DamagedWorkbook(std::string_view kind, const std::string& what) {
    return FailedReading(TableFault::kDamagedFile,
                         "Die Datei ist keine lesbare " + std::string(kind) + ": " + what);
}

}  // namespace ratemark
