/*
 * Decides which codes and units a document's long lists keep. SelectLists compares the study's
 * counts with the limit and, where codes are too many, has the most frequent ones picked by share.
 * The resulting selection then answers for each code or unit whether it is written, from the
 * sorted code list and the unit's rank.
 */
#include "output/list_limits.h"

#include <algorithm>
#include <utility>

namespace ratemark {
namespace {

// The `keep` codes given most often by their share of all codes, ascending.
std::vector<int32_t> MostFrequentCodes(const agreement::StudyFigures& study, size_t keep) {
    // A code with no per-category figure keeps share 0 and so sorts behind the codes given at all.
    std::vector<std::pair<double, int32_t>> byShare;
    byShare.reserve(study.categories.size());
    for (const int32_t code : study.categories) byShare.emplace_back(0.0, code);
    // the per-category figures run over the same ascending codes, where there are any
    for (const agreement::CategoryFigures& category : study.perCategory) {
        const auto at = std::lower_bound(study.categories.begin(), study.categories.end(), category.code);
        if (at != study.categories.end() && *at == category.code) {
            byShare[static_cast<size_t>(at - study.categories.begin())].first = category.share;
        }
    }
    // `keep` must not exceed the number of codes; SelectLists calls this only when there are more
    // codes than entries. Shares 0.2, 0.5, 0.2 for codes 1, 2, 5 with `keep` 2 pick 2, then 1 by
    // the tie rule, returned as 1, 2.
    std::partial_sort(byShare.begin(), byShare.begin() + static_cast<std::ptrdiff_t>(keep), byShare.end(),
                      [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    std::vector<int32_t> codes;
    codes.reserve(keep);
    for (size_t i = 0; i < keep; ++i) codes.push_back(byShare[i].second);
    // CodeWritten searches this list by bisection, so the order by share must be undone.
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace

bool ListSelection::CodeWritten(int32_t code) const {
    // When nothing is cut, `codes` stays empty, so the counts have to be compared first.
    return codesWritten == codesInAll || std::binary_search(codes.begin(), codes.end(), code);
}

bool ListSelection::UnitWritten(const agreement::UnitDisagreement& unit) const {
    // Once units are cut, one without a rank is left out. `limit.entries` is read only then, and
    // SelectLists sets `unitsCut` only where a limit exists.
    return !unitsCut || (unit.rank && *unit.rank <= *limit.entries);
}

ListSelection SelectLists(const agreement::AnalysisRecord& record, ListLimit limit) {
    ListSelection selection;
    selection.limit = limit;
    const agreement::StudyFigures& study = record.study;
    selection.codesInAll = static_cast<int64_t>(study.categories.size());
    selection.codesWritten = selection.codesInAll;
    const std::vector<agreement::UnitDisagreement>& units = study.unitDisagreement.units;
    // the analysis may have listed only the most disagreeing units already
    selection.unitsInAll = std::max(study.unitDisagreement.rows, static_cast<int64_t>(units.size()));
    selection.unitsWritten = static_cast<int64_t>(units.size());
    if (!limit.entries) return selection;
    const int64_t entries = *limit.entries;
    if (selection.codesInAll > entries) {
        selection.codes = MostFrequentCodes(study, static_cast<size_t>(entries));
        selection.codesWritten = entries;
    }
    if (selection.unitsInAll > entries) {
        // Set before counting, since UnitWritten accepts every unit while this is false.
        selection.unitsCut = true;
        selection.unitsWritten = std::count_if(units.begin(), units.end(),
                                               [&](const agreement::UnitDisagreement& unit) { return selection.UnitWritten(unit); });
    }
    return selection;
}

}  // namespace ratemark
