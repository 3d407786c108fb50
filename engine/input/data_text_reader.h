#pragma once
// The data text: coder names, then the codes row by row; line breaks carry no meaning.
#include <optional>
#include <string_view>

#include "classic/classic_records.h"
#include "ratings.h"
#include "run_events.h"

namespace ratemark {

struct DataTextReading {
    ClassicHeader header;              // as far as the reader got, for the report
    Ratings ratings;                   // the whole data, when there is no failure
    std::optional<RunEvent> failure;   // why the text could not be read
    std::optional<RunEvent> hint;      // the data ended early at a word that is no number
};

// Reads UTF-8 text within `limits` (names count characters). The data end at the first
// word at a row start that is no number, so that a report appended below the data is not
// read as data; any other such word is named in a hint. A number beyond 32 bits is a fault.
DataTextReading ReadDataText(std::string_view text, const ReaderLimits& limits);

}  // namespace ratemark
