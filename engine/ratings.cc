/*
 * Converts ratings between the full units × coders matrix and the list of coded cells by copying
 * everything else and rebuilding the codes; ratings already in the wanted form come back as a
 * copy.
 */
#include "ratings.h"

namespace ratemark {
namespace {

// Everything but the codes.
Ratings WithoutCodes(const Ratings& ratings) {
    // A field added to Ratings must be copied here too, or both conversions lose it.
    Ratings copy;
    copy.coderNames = ratings.coderNames;
    copy.unitIds = ratings.unitIds;
    copy.unitCount = ratings.unitCount;
    copy.categoryLabels = ratings.categoryLabels;
    copy.codeOrigin = ratings.codeOrigin;
    return copy;
}

}  // namespace

Ratings AsUnitsByCoders(const Ratings& ratings) {
    if (!ratings.CodedOnly()) return ratings;
    Ratings dense = WithoutCodes(ratings);
    const size_t coders = ratings.coderNames.size();
    dense.codes.assign(static_cast<size_t>(ratings.unitCount) * coders, kMissingCode);
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        for (const CodedCell& cell : ratings.UnitCells(unit)) {
            dense.codes[static_cast<size_t>(unit) * coders + static_cast<size_t>(cell.coder)] = cell.code;
        }
    }
    return dense;
}

Ratings AsCodedOnly(const Ratings& ratings) {
    if (ratings.CodedOnly()) return ratings;
    Ratings sparse = WithoutCodes(ratings);
    const auto coders = static_cast<int32_t>(ratings.coderNames.size());
    sparse.unitStart.reserve(static_cast<size_t>(ratings.unitCount) + 1);
    // The leading 0 keeps CodedOnly() true even without units.
    sparse.unitStart.push_back(0);
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        const int32_t* row = ratings.codes.data() + static_cast<size_t>(unit) * static_cast<size_t>(coders);
        // Ascending coders are what the binary search in Ratings::Code relies on.
        for (int32_t coder = 0; coder < coders; ++coder) {
            if (row[coder] != kMissingCode) sparse.cells.push_back({coder, row[coder]});
        }
        // Units without codes get an entry too: 2, 0 and 3 cells give 0, 2, 2, 5.
        sparse.unitStart.push_back(sparse.cells.size());
    }
    return sparse;
}

}  // namespace ratemark
