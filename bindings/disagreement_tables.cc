/*
 * Turns the disagreement figures of a finished analysis record into column tables, without
 * computing any figure anew. Each table function creates its columns at full length, fills them
 * row by row, and then moves them into the table in display order. The category table takes its
 * rows from the coincidence codes and looks up labels, shares and disagreement by code, while the
 * unit table follows its source list one to one. Where a figure is absent, the row stays and the
 * reason columns can say why.
 */
#include "disagreement_tables.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace ratemark::bindings {
namespace {

double Value(const std::optional<double>& value, double otherwise) { return value.value_or(otherwise); }

// Entries sorted by code, as the record keeps them: a study may have thousands of codes.
template <typename Entry, typename CodeOf>
const Entry* ByCode(const std::vector<Entry>& entries, int32_t code, CodeOf codeOf) {
    const auto found = std::lower_bound(entries.begin(), entries.end(), code,
                                        [&](const Entry& entry, int32_t wanted) { return codeOf(entry) < wanted; });
    return found == entries.end() || codeOf(*found) != code ? nullptr : &*found;
}

// For entries with a code member; the category labels are pairs and pass their own accessor
// instead.
template <typename Entry>
const Entry* ByCode(const std::vector<Entry>& entries, int32_t code) {
    return ByCode(entries, code, [](const Entry& entry) { return entry.code; });
}

}  // namespace

TidyTable CategoryTable(const agreement::AnalysisRecord& record) {
    const agreement::Coincidences& coincidences = record.study.coincidences;
    const agreement::DisagreementByCategory& byCategory = record.study.categoryDisagreement;
    const size_t rows = coincidences.codes.size();
    TidyColumn code = NumberColumn("code", rows, true);
    TidyColumn label = TextColumn("label", rows);
    TidyColumn share = NumberColumn("share", rows);
    TidyColumn values = NumberColumn("values", rows);
    TidyColumn observed = NumberColumn("observed", rows);
    TidyColumn expected = NumberColumn("expected", rows);
    TidyColumn reasonCode = TextColumn("reason_code", rows);
    TidyColumn reason = TextColumn("reason", rows);
    for (size_t row = 0; row < rows; ++row) {
        const int32_t category = coincidences.codes[row];
        code.numbers[row] = category;
        // A category without a label keeps the cell as TextColumn made it.
        if (const auto* labelled = ByCode(record.categoryLabels, category, [](const auto& entry) { return entry.first; })) {
            label.texts[row] = labelled->second;
        }
        if (const auto* figures = ByCode(record.study.perCategory, category)) share.numbers[row] = figures->share;
        // The totals run parallel to the codes and are matched by position, not by code; the bound
        // covers a list shorter than the codes.
        if (row < coincidences.totals.size()) values.numbers[row] = coincidences.totals[row];
        if (const auto* part = ByCode(byCategory.categories, category)) {
            observed.numbers[row] = part->observed;
            expected.numbers[row] = part->expected;
        } else {
            // The reason belongs to the category breakdown as a whole, so every row without a part
            // repeats the same one.
            reasonCode.texts[row] = byCategory.reason.code;
            reason.texts[row] = byCategory.reason.english;
        }
    }
    TidyTable table;
    table.rows = rows;
    // The list holds pointers because elements of an initializer list are const and could only be
    // copied. The order here is the column order of the table, and the local columns must not be
    // read afterwards.
    for (TidyColumn* column : {&code, &label, &share, &values, &observed, &expected, &reasonCode, &reason}) {
        table.columns.push_back(std::move(*column));
    }
    return table;
}

TidyTable UnitTable(const agreement::AnalysisRecord& record) {
    const std::vector<agreement::UnitDisagreement>& units = record.study.unitDisagreement.units;
    const size_t rows = units.size();
    // A figure that was not computed becomes NaN, which keeps it distinct from a true 0.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    TidyColumn unit = NumberColumn("unit", rows, true);
    TidyColumn id = TextColumn("id", rows);
    TidyColumn codes = NumberColumn("codes", rows, true);
    TidyColumn disagreement = NumberColumn("disagreement", rows);
    TidyColumn share = NumberColumn("share", rows);
    TidyColumn relative = NumberColumn("relative", rows);
    TidyColumn rank = NumberColumn("rank", rows, true);
    TidyColumn reasonCode = TextColumn("reason_code", rows);
    TidyColumn reason = TextColumn("reason", rows);
    for (size_t row = 0; row < rows; ++row) {
        const agreement::UnitDisagreement& entry = units[row];
        // Rows count from 0 in the record and from 1 in the table; adding 1.0 does the sum in
        // double.
        unit.numbers[row] = entry.row + 1.0;
        id.texts[row] = entry.unit;
        codes.numbers[row] = entry.codes;
        disagreement.numbers[row] = Value(entry.disagreement, kNone);
        share.numbers[row] = Value(entry.share, kNone);
        relative.numbers[row] = Value(entry.relative, kNone);
        // A unit without a rank keeps the cell as NumberColumn made it.
        if (entry.rank) rank.numbers[row] = *entry.rank;
        if (entry.reason != nullptr) {
            reasonCode.texts[row] = entry.reason->code;
            reason.texts[row] = entry.reason->english;
        }
    }
    TidyTable table;
    table.rows = rows;
    for (TidyColumn* column : {&unit, &id, &codes, &disagreement, &share, &relative, &rank, &reasonCode, &reason}) {
        table.columns.push_back(std::move(*column));
    }
    return table;
}

}  // namespace ratemark::bindings
