#pragma once
// Where coders disagree, as CSV tables for a spreadsheet (UTF-8, comma-separated, RFC 4180
// quotes, one line feed per row): the units ranked by disagreement, the coincidence matrix,
// the figures per category, specific agreement per pair and code, each coder against the rest.
#include <iosfwd>
#include <optional>
#include <string_view>

#include "agreement/analysis.h"
#include "ratings.h"

namespace ratemark {

enum class DisagreementTable {
    kUnits,         // every unit, most disagreement first, with each coder's code
    kCoincidences,  // category × category, with the labels and totals
    kCategories,    // Fleiss' kappa per category, its share, observed and expected disagreement
    kSpecific,      // positive and negative specific agreement per pair and code
    kCoders,        // each coder against the other coders' majority
};

// "units", "coincidences", "categories", "specific", "coders".
std::optional<DisagreementTable> ParseDisagreementTable(std::string_view name);

// `ratings`, where given, are the record's data: the units table then has a column per coder
// with the code (its label where the data named it).
void WriteDisagreementCsv(DisagreementTable table, const agreement::AnalysisRecord& record,
                          const Ratings* ratings, std::ostream& out);

}  // namespace ratemark
