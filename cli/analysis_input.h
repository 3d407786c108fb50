#pragma once
// The data text read for the analysis: no limits but memory.
#include <iosfwd>
#include <optional>
#include <string_view>

#include "ratings.h"

namespace ratemark {

// The ratings of the data text (bytes in any encoding the decoder knows); none after the
// reader's message has been written to `err`. A hint (the data ended early) goes there too
// when `showHint` (a classic run with a report shows it itself).
std::optional<Ratings> ReadRatingsForAnalysis(std::string_view bytes, std::ostream& err,
                                              bool showHint);

}  // namespace ratemark
