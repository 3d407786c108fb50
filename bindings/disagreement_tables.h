#pragma once
// Where the coders disagree, as tables for data frames: each category's part of alpha's
// observed and expected disagreement, and each unit's disagreement with its rank. The same
// figures as the JSON's study.coincidences.disagreement and study.unit_disagreement.
#include "agreement/analysis.h"
#include "tidy_tables.h"

namespace ratemark::bindings {

// One row per code of the data, ascending: code, label, share (of all codes), values (n_c,
// the category's pairable values), observed (D_o,c), expected (D_e,c), reason_code, reason.
TidyTable CategoryTable(const agreement::AnalysisRecord& record);

// One row per unit of the data, in data order: unit (data row from 1), id, codes (m_u),
// disagreement (d_u), share, relative (d_u / D_e), rank (1 = most disagreement), reason_code,
// reason.
TidyTable UnitTable(const agreement::AnalysisRecord& record);

}  // namespace ratemark::bindings
