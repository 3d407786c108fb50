#pragma once
// The classic report: every label, field width and number form of it lives here. Each
// function appends one block, as Windows-1252 bytes, from the records of a run.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classic/classic_records.h"

namespace ratemark {

// Ends every report that got past the reader, with or without a summary before it.
inline constexpr std::string_view kReferenceLine =
    "\n\nFormeln in Hubert, L. (1977): Kappa revisited, Psychological Bulletin 84:289-297\n ";

void AppendHeader(std::string& out, const ClassicHeader& header);
void AppendPairHeading(std::string& out, std::string_view columnCoderName, std::string_view rowCoderName);
void AppendCrossTable(std::string& out, const CrossTable& table);
// Under a cross table, the labels of its codes where the data named its categories, one a line
// with the code in the table's code column; nothing without labels, so the report's layout stays.
void AppendCategoryLegend(std::string& out, const CrossTable& table,
                          const std::vector<std::pair<int32_t, std::string>>& labels);
// As much of the coefficient block as the status lets the report show.
void AppendPairCoefficients(std::string& out, const PairCoefficients& coefficients);
void AppendSummary(std::string& out, const HubertSummary& summary);

}  // namespace ratemark
