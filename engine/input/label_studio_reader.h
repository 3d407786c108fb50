#pragma once
// Label Studio's JSON export: a list of tasks, each with the annotations of its coders. The
// task's id is the unit, completed_by the coder (an e-mail or user name where the export gives
// one, else the user's number), the result's choices the label (ratings and numbers count as
// codes too). Cancelled annotations and results of other kinds (spans, boxes, text) are left out.
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

TableReading ReadLabelStudio(std::string_view bytes, const TableOptions& options);

}  // namespace ratemark
