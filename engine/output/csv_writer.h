#pragma once
// The analysis as a tidy CSV table (UTF-8, comma-separated, quoted as RFC 4180 quotes, one
// line feed per row): one row per scope and figure, with the columns
//   scope, coder, other_coder, figure, estimate, se, se0, z, ci_low, ci_high, n, reason
// scope is study, pair or coder; empty cells are figures a coefficient does not have or
// that are not defined (then reason says why).
#include <iosfwd>
#include <string>
#include <string_view>

#include "agreement/analysis.h"
#include "output/list_limits.h"

namespace ratemark {

void WriteAnalysisCsv(const agreement::AnalysisRecord& record, std::ostream& out, ListLimit lists = {});

// One text cell, quoted where RFC 4180 needs it; a cell a spreadsheet would run as a formula
// gets a leading apostrophe.
void AppendCsvField(std::string& out, std::string_view text);

}  // namespace ratemark
