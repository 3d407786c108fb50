#pragma once
// Prodigy's JSONL export (prodigy db-out): one line per answer. The input's hash
// ("_input_hash") is the unit, the annotator ("_annotator_id", else "_session_id") the coder.
// Choice tasks give the accepted option ("accept": [id]); binary tasks give "accept" or
// "reject" for their label, the unit then being the input's hash and the label. Ignored
// answers are left out.
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

TableReading ReadProdigy(std::string_view bytes, const TableOptions& options);

}  // namespace ratemark
