#pragma once
// doccano's JSONL export of a text-classification project: one line per example, its "id"
// the unit, its "label" (one label, or a list of them) given by the coder named in "user",
// "username", "annotator" or "user_id". Older exports list {"label", "user"} pairs under
// "annotations". Span labels ([start, end, label]) are refused: they are no code per unit.
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

TableReading ReadDoccano(std::string_view bytes, const TableOptions& options);

}  // namespace ratemark
