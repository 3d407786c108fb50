#pragma once
// The analysis as three tidy tables for data frames (the study, the pairs, the coders): the
// rows and columns of the command line's --format csv, taken from the CSV writer itself, so
// that every figure it writes reaches the packages, and in the same rows.
#include <string>
#include <vector>

#include "agreement/analysis.h"

namespace ratemark::bindings {

struct TidyColumn {
    std::string name;
    bool numeric = false;
    bool whole = false;              // numeric and counting: integers for data frames
    std::vector<double> numbers;     // numeric columns: NaN where the CSV cell is empty
    std::vector<std::string> texts;  // the others: empty where the cell is
};

struct TidyTable {
    std::vector<TidyColumn> columns;  // in the CSV's order; pairs lead with coder, other_coder
    size_t rows = 0;
};

struct TidyTables {
    TidyTable study;
    TidyTable pairs;
    TidyTable coders;
};

TidyTables TidyTablesOf(const agreement::AnalysisRecord& record);

// Tables of another shape, built column by column.
TidyColumn NumberColumn(std::string name, size_t rows, bool whole = false);
TidyColumn TextColumn(std::string name, size_t rows);

}  // namespace ratemark::bindings
