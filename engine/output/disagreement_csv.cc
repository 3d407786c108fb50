/*
 * Writes one of five CSV tables about where coders disagree: by unit, by pair of codes, by
 * category, by pair of coders and code, or by coder. ParseDisagreementTable turns a name into the
 * choice, and WriteDisagreementCsv calls the matching writer with a shared output string. The
 * writers of tables that can grow long also take the stream and offer it the string between rows;
 * what remains is written at the end. Each table has its own header, and the row code must keep to
 * its order of columns.
 */
#include "output/disagreement_csv.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/csv_writer.h"
#include "output/figure_catalogue.h"
#include "output/plain_number.h"

namespace ratemark {
namespace {

using agreement::AnalysisRecord;
using agreement::Figure;

// Writes the comma in front of its cell, even for an empty value, so a missing figure does not
// shift later columns. It therefore cannot serve for the first cell of a row.
void Optional(std::string& out, const std::optional<double>& value) {
    out += ',';
    if (value) AppendNumber(out, *value);
}

void Reason(std::string& out, const agreement::Reason& reason) {
    out += ',';
    AppendCsvField(out, reason.code);
    out += ',';
    AppendCsvField(out, reason.english);
}

// The label of each code, where the data named its categories.
class Labels {
public:
    // The map points at the label strings inside the record instead of copying them, so the record
    // must outlive this object. If a code occurs twice, emplace keeps the first label.
    explicit Labels(const AnalysisRecord& record) {
        for (const auto& [code, label] : record.categoryLabels) labels_.emplace(code, &label);
    }
    // A code without a label leaves an empty cell, since the tables that use this print the number
    // in a column of its own. AppendCode, in contrast, falls back to the number.
    void Append(std::string& out, int32_t code) const {
        out += ',';
        const auto found = labels_.find(code);
        if (found != labels_.end()) AppendCsvField(out, *found->second);
    }
    // A unit's code as the data had it: its label, or the number; empty where it is missing.
    void AppendCode(std::string& out, int32_t code) const {
        out += ',';
        if (code == kMissingCode) return;
        const auto found = labels_.find(code);
        if (found != labels_.end()) {
            AppendCsvField(out, *found->second);
        } else {
            AppendInteger(out, int64_t{code});
        }
    }

private:
    std::unordered_map<int32_t, const std::string*> labels_;
};

// Ranked units first, most disagreement first, then the others in data order.
std::vector<size_t> RankOrder(const agreement::UnitDisagreements& units) {
    // Sorts positions and not the units themselves, because a position is also needed to find the
    // unit's codes in the ratings.
    std::vector<size_t> order(units.units.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&units](size_t a, size_t b) {
        const std::optional<int32_t>& rankA = units.units[a].rank;
        const std::optional<int32_t>& rankB = units.units[b].rank;
        // Two units without a rank compare as equal, which a valid ordering needs, and the stable
        // sort then leaves them in data order. Ranks of none, 2, none, 1 at positions 0 to 3 give
        // the order 3, 1, 0, 2.
        if (!rankA || !rankB) return rankA.has_value() && !rankB.has_value();
        return *rankA < *rankB;
    });
    return order;
}

void WriteUnits(const AnalysisRecord& record, const Ratings* ratings, std::string& out, std::ostream& stream) {
    const Labels labels(record);
    // The codes are read by unit position, so they are written only when the ratings have exactly
    // as many units as the record. Otherwise the coder columns are missing from the header and the
    // rows alike.
    const bool withCodes = ratings != nullptr && ratings->unitCount == static_cast<int32_t>(record.study.unitDisagreement.units.size());
    out += "rank,row,unit,codes,disagreement,relative,share,reason_code,reason";
    if (withCodes) {
        for (const std::string& name : ratings->coderNames) {
            out += ',';
            AppendCsvField(out, name);
        }
    }
    out += '\n';
    const agreement::UnitDisagreements& units = record.study.unitDisagreement;
    for (const size_t index : RankOrder(units)) {
        const agreement::UnitDisagreement& unit = units.units[index];
        if (unit.rank) AppendInteger(out, int64_t{*unit.rank});
        out += ',';
        // Rows are counted from 0 in the record and from 1 in the table.
        AppendInteger(out, int64_t{unit.row} + 1);
        out += ',';
        AppendCsvField(out, unit.unit);
        out += ',';
        AppendInteger(out, int64_t{unit.codes});
        Optional(out, unit.disagreement);
        Optional(out, unit.relative);
        Optional(out, unit.share);
        // A unit without a reason still needs its two reason cells, so a default one takes its
        // place.
        Reason(out, unit.reason != nullptr ? *unit.reason : agreement::Reason{});
        if (withCodes) {
            for (int32_t coder = 0; coder < ratings->CoderCount(); ++coder) {
                // The index is the unit's position in the data, not its place in the ranked
                // output.
                labels.AppendCode(out, ratings->Code(static_cast<int32_t>(index), coder));
            }
        }
        out += '\n';
        FlushWhenFull(out, stream);
    }
}

void WriteCoincidences(const AnalysisRecord& record, std::string& out, std::ostream& stream) {
    const Labels labels(record);
    const agreement::Coincidences& coincidences = record.study.coincidences;
    const size_t q = coincidences.codes.size();
    const std::vector<double> dense = coincidences.DenseCounts();
    out += "code,label";
    for (const int32_t code : coincidences.codes) {
        out += ',';
        AppendInteger(out, int64_t{code});
    }
    out += ",n_c\n";
    for (size_t row = 0; row < q; ++row) {
        AppendInteger(out, int64_t{coincidences.codes[row]});
        labels.Append(out, coincidences.codes[row]);
        for (size_t column = 0; column < q; ++column) {
            out += ',';
            // The counts lie row after row in one vector of q times q values. With q = 3, row 1
            // and column 2 are found at 1 * 3 + 2 = 5.
            AppendNumber(out, dense[row * q + column]);
        }
        out += ',';
        AppendNumber(out, coincidences.totals[row]);
        out += '\n';
        FlushWhenFull(out, stream);
    }
}

void WriteCategories(const AnalysisRecord& record, std::string& out) {
    const Labels labels(record);
    out += "code,label,share,fleiss_kappa,se,ci_low,ci_high,p,p_method,observed_disagreement,"
           "expected_disagreement,reason_code,reason\n";
    const agreement::DisagreementByCategory& byCategory = record.study.categoryDisagreement;
    for (const agreement::CategoryFigures& category : record.study.perCategory) {
        const Figure kappa = Presentable(category.fleissKappa);
        AppendInteger(out, int64_t{category.code});
        labels.Append(out, category.code);
        Optional(out, category.share);
        Optional(out, kappa.estimate);
        Optional(out, kappa.se);
        Optional(out, kappa.ci ? std::optional<double>(kappa.ci->low) : std::nullopt);
        Optional(out, kappa.ci ? std::optional<double>(kappa.ci->high) : std::nullopt);
        Optional(out, kappa.p);
        out += ',';
        if (kappa.p) AppendCsvField(out, kappa.pMethod);
        // The disagreement figures are kept in a separate list, so they are matched by code and
        // not by position. A category that is not in it gets two empty cells, while its kappa
        // columns are filled as usual.
        const auto disagreement = std::find_if(byCategory.categories.begin(), byCategory.categories.end(),
                                               [&category](const auto& c) { return c.code == category.code; });
        const bool known = disagreement != byCategory.categories.end();
        Optional(out, known ? std::optional<double>(disagreement->observed) : std::nullopt);
        Optional(out, known ? std::optional<double>(disagreement->expected) : std::nullopt);
        // The reason is the one for kappa; the other columns have none of their own.
        Reason(out, kappa.reason);
        out += '\n';
    }
}

void WriteSpecific(const AnalysisRecord& record, std::string& out, std::ostream& stream) {
    const Labels labels(record);
    out += "coder,other_coder,code,label,positive,negative,n_jj,n_j_row,n_j_col,positive_reason_code,"
           "negative_reason_code\n";
    // pairs the analysis did not hold are computed batch by batch as they are written
    agreement::VisitPairs(record, [&](std::span<const agreement::PairFigures> pairs) {
        for (const agreement::PairFigures& pair : pairs) {
            // One row for each code of each pair, so the coder names are repeated and every row
            // can be read alone.
            for (const agreement::SpecificAgreement& code : pair.specificAgreement) {
                AppendCsvField(out, record.coderNames[static_cast<size_t>(pair.firstCoder)]);
                out += ',';
                AppendCsvField(out, record.coderNames[static_cast<size_t>(pair.secondCoder)]);
                out += ',';
                AppendInteger(out, int64_t{code.code});
                labels.Append(out, code.code);
                Optional(out, code.positive.estimate);
                Optional(out, code.negative.estimate);
                // The order must follow the header: units both gave the code come under n_jj, the
                // first coder's under n_j_row and the second coder's under n_j_col.
                for (const int64_t count : {code.bothCoded, code.firstCoded, code.secondCoded}) {
                    out += ',';
                    AppendInteger(out, count);
                }
                out += ',';
                // Positive and negative agreement can be undefined independently of each other, so
                // each has its own reason code.
                AppendCsvField(out, code.positive.reason.code);
                out += ',';
                AppendCsvField(out, code.negative.reason.code);
                out += '\n';
            }
            FlushWhenFull(out, stream);
        }
    });
}

void WriteCoders(const AnalysisRecord& record, std::string& out) {
    out += "coder,units,percent_agreement,cohen_kappa,kappa_se,kappa_ci_low,kappa_ci_high,kappa_p,"
           "disagreement_share,reason_code,reason\n";
    for (const agreement::CoderVersusRest& coder : record.coderVsRest) {
        const Figure percent = Presentable(coder.percentAgreement);
        const Figure kappa = Presentable(coder.cohenKappa);
        const Figure share = Presentable(coder.disagreementShare);
        AppendCsvField(out, record.coderNames[static_cast<size_t>(coder.coder)]);
        out += ',';
        AppendInteger(out, coder.units);
        Optional(out, percent.estimate);
        Optional(out, kappa.estimate);
        Optional(out, kappa.se);
        Optional(out, kappa.ci ? std::optional<double>(kappa.ci->low) : std::nullopt);
        Optional(out, kappa.ci ? std::optional<double>(kappa.ci->high) : std::nullopt);
        Optional(out, kappa.p);
        Optional(out, share.estimate);
        // The first reason the coder's figures give.
        const agreement::Reason& reason = !kappa.reason.empty() ? kappa.reason : !percent.reason.empty() ? percent.reason : share.reason;
        // Kappa's reason comes first, then that of percent agreement, then that of the share. If
        // all three are empty, the two cells stay empty. The reference points into this
        // iteration's local figures, so it must be used before they go.
        Reason(out, reason);
        out += '\n';
    }
}

}  // namespace

// Names must match exactly, including case; anything else gives nullopt, which leaves the handling
// of an unknown name to the caller.
std::optional<DisagreementTable> ParseDisagreementTable(std::string_view name) {
    if (name == "units") return DisagreementTable::kUnits;
    if (name == "coincidences") return DisagreementTable::kCoincidences;
    if (name == "categories") return DisagreementTable::kCategories;
    if (name == "specific") return DisagreementTable::kSpecific;
    if (name == "coders") return DisagreementTable::kCoders;
    return std::nullopt;
}

void WriteDisagreementCsv(DisagreementTable table, const AnalysisRecord& record, const Ratings* ratings,
                          std::ostream& stream) {
    std::string out;
    out.reserve(2 * kFlushSize);
    // Only the units table looks at the ratings, and it accepts null for them. The categories and
    // coders writers take no stream, so their whole table stays in the string until the end.
    switch (table) {
    case DisagreementTable::kUnits: WriteUnits(record, ratings, out, stream); break;
    case DisagreementTable::kCoincidences: WriteCoincidences(record, out, stream); break;
    case DisagreementTable::kCategories: WriteCategories(record, out); break;
    case DisagreementTable::kSpecific: WriteSpecific(record, out, stream); break;
    case DisagreementTable::kCoders: WriteCoders(record, out); break;
    }
    stream << out;
}

}  // namespace ratemark
