#pragma once
// Documents of studies with thousands of codes or millions of units: the lists that grow with
// them are cut to a limit, keeping the entries a reader looks at first, and the document says
// how many it wrote of how many.
#include <cstdint>
#include <optional>
#include <vector>

#include "agreement/analysis.h"

namespace ratemark {

inline constexpr int64_t kDefaultListLimit = 1000;

struct ListLimit {
    std::optional<int64_t> entries = kDefaultListLimit;  // none: every entry
    bool byDefault = true;
};

// Beyond `entries` codes, each code's kappa, its part of the disagreement and each pair's
// specific agreement are written for the `entries` codes given most often (ties: the lower
// code); beyond `entries` units, the units of rank 1 … `entries` (most disagreement).
struct ListSelection {
    ListLimit limit;
    int64_t codesWritten = 0;
    int64_t codesInAll = 0;
    int64_t unitsWritten = 0;
    int64_t unitsInAll = 0;
    std::vector<int32_t> codes;  // ascending, where not every code is written
    bool unitsCut = false;

    bool CodeWritten(int32_t code) const;
    bool UnitWritten(const agreement::UnitDisagreement& unit) const;
};

ListSelection SelectLists(const agreement::AnalysisRecord& record, ListLimit limit);

}  // namespace ratemark
