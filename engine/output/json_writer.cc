#include "output/json_writer.h"

#include <optional>
#include <ostream>
#include <string_view>

#include "output/plain_number.h"

namespace ratemark {
namespace {

using agreement::AlphaBootstrap;
using agreement::AnalysisRecord;
using agreement::Figure;

// Which uncertainty fields a coefficient's definition has; each is written, null if unknown.
enum Fields : unsigned {
    kEstimateOnly = 0,
    kSe = 1,
    kSe0 = 2,
    kZ = 4,
    kCi = 8,
    kSeCi = kSe | kCi,
    kAll = kSe | kSe0 | kZ | kCi,
    kNullTest = kSe0 | kZ,
};

bool NeedsEscape(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f;
}

void AppendString(std::string& out, std::string_view text) {
    out += '"';
    // Names and keys rarely need escapes: plain runs go in whole.
    size_t plain = 0;
    while (plain < text.size() && !NeedsEscape(text[plain])) ++plain;
    out.append(text.substr(0, plain));
    for (const char c : text.substr(plain)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;  // UTF-8 passes through
                }
        }
    }
    out += '"';
}

void AppendOptional(std::string& out, const std::optional<double>& value) {
    if (value) {
        AppendNumber(out, *value);
    } else {
        out += "null";
    }
}

void AppendInterval(std::string& out, const std::optional<agreement::Interval>& ci) {
    if (!ci) {
        out += "null";
        return;
    }
    out += '[';
    AppendNumber(out, ci->low);
    out += ", ";
    AppendNumber(out, ci->high);
    out += ']';
}

void AppendFigure(std::string& out, const Figure& figure, unsigned fields) {
    out += "{\"estimate\": ";
    AppendOptional(out, figure.estimate);
    if (fields & kSe) {
        out += ", \"se\": ";
        AppendOptional(out, figure.se);
    }
    if (fields & kSe0) {
        out += ", \"se0\": ";
        AppendOptional(out, figure.se0);
    }
    if (fields & kZ) {
        out += ", \"z\": ";
        AppendOptional(out, figure.z);
    }
    if (fields & kCi) {
        out += ", \"ci\": ";
        AppendInterval(out, figure.ci);
    }
    if (!figure.reason.empty()) {
        out += ", \"reason\": ";
        AppendString(out, figure.reason);
    }
    out += '}';
}

void AppendMember(std::string& out, std::string_view indent, std::string_view name,
                  const Figure& figure, unsigned fields, bool last = false) {
    out += indent;
    AppendString(out, name);
    out += ": ";
    AppendFigure(out, figure, fields);
    out += last ? "\n" : ",\n";
}

void AppendBootstrap(std::string& out, const AlphaBootstrap& bootstrap) {
    out += "    \"alpha_bootstrap\": {\"metric\": ";
    AppendString(out, agreement::MetricName(bootstrap.metric));
    out += ", \"replicates\": ";
    AppendInteger(out, bootstrap.replicates);
    out += ", \"valid\": ";
    AppendInteger(out, bootstrap.valid);
    out += ", \"seed\": ";
    AppendInteger(out, bootstrap.seed);
    out += ", \"ci\": ";
    AppendInterval(out, bootstrap.ci);
    out += ", \"q\": {\"0.8\": ";
    AppendOptional(out, bootstrap.belowPoint8);
    out += ", \"0.7\": ";
    AppendOptional(out, bootstrap.belowPoint7);
    out += ", \"0.667\": ";
    AppendOptional(out, bootstrap.belowPoint667);
    out += '}';
    if (!bootstrap.reason.empty()) {
        out += ", \"reason\": ";
        AppendString(out, bootstrap.reason);
    }
    out += "}\n";
}

template <typename Range, typename Append>
void AppendList(std::string& out, const Range& items, Append append) {
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ", ";
        first = false;
        append(item);
    }
    out += ']';
}

void AppendPair(std::string& out, const AnalysisRecord& record, const agreement::PairFigures& pair) {
    const auto name = [&](int32_t coder) -> const std::string& {
        return record.coderNames[static_cast<size_t>(coder)];
    };
    out += "    {\"coders\": [";
    AppendString(out, name(pair.firstCoder));
    out += ", ";
    AppendString(out, name(pair.secondCoder));
    out += "], \"units\": ";
    AppendInteger(out, pair.table.units);
    out += ",\n";
    constexpr std::string_view kIndent = "     ";
    AppendMember(out, kIndent, "percent_agreement", pair.percentAgreement, kSeCi);
    AppendMember(out, kIndent, "cohen_kappa", pair.cohenKappa, kAll);
    AppendMember(out, kIndent, "scott_pi", pair.scottPi, kEstimateOnly);
    AppendMember(out, kIndent, "gwet_ac1", pair.gwetAc1, kSeCi);
    AppendMember(out, kIndent, "brennan_prediger", pair.brennanPrediger, kSeCi);
    AppendMember(out, kIndent, "krippendorff_alpha", pair.krippendorffAlpha, kEstimateOnly);
    AppendMember(out, kIndent, "cohen_kappa_common_categories", pair.cohenKappaCommonCategories,
                 kEstimateOnly);
    out += kIndent;
    out += "\"table\": {\"codes\": ";
    AppendList(out, pair.table.codes, [&](int32_t code) { AppendInteger(out, int64_t{code}); });
    out += ", \"counts\": [";
    // The filled cells come row by row, columns ascending: the empty ones are the gaps.
    const auto q = static_cast<int32_t>(pair.table.CategoryCount());
    auto cell = pair.table.cells.begin();
    for (int32_t row = 0; row < q; ++row) {
        if (row > 0) out += ", ";
        out += '[';
        for (int32_t column = 0; column < q; ++column) {
            if (column > 0) out += ", ";
            if (cell != pair.table.cells.end() && cell->row == row && cell->column == column) {
                AppendInteger(out, cell->count);
                ++cell;
            } else {
                out += '0';
            }
        }
        out += ']';
    }
    out += "]}}";
}

}  // namespace

void WriteAnalysisJson(const AnalysisRecord& record, std::ostream& stream) {
    const agreement::StudyFigures& study = record.study;
    std::string out;
    out.reserve(2 * kFlushSize);
    out += "{\n  \"format\": \"ratemark-analysis\",\n  \"version\": 1,\n  \"coders\": ";
    AppendList(out, record.coderNames, [&](const std::string& name) { AppendString(out, name); });
    out += ",\n  \"units\": ";
    AppendInteger(out, study.units);
    out += ",\n  \"pairable_units\": ";
    AppendInteger(out, study.pairableUnits);
    out += ",\n  \"categories\": ";
    AppendList(out, study.categories, [&](int32_t code) { AppendInteger(out, int64_t{code}); });
    out += ",\n  \"confidence\": ";
    AppendNumber(out, record.confidence);
    out += ",\n  \"study\": {\n";
    constexpr std::string_view kIndent = "    ";
    AppendMember(out, kIndent, "percent_agreement", study.percentAgreement, kSeCi);
    AppendMember(out, kIndent, "fleiss_kappa", study.fleissKappa, kAll);
    AppendMember(out, kIndent, "gwet_ac1", study.gwetAc1, kSeCi);
    AppendMember(out, kIndent, "brennan_prediger", study.brennanPrediger, kSeCi);
    AppendMember(out, kIndent, "conger_kappa", study.congerKappa, kEstimateOnly);
    AppendMember(out, kIndent, "light_kappa", study.lightKappa, kEstimateOnly);
    AppendMember(out, kIndent, "hubert_cohen_kappa", study.hubertCohenKappa, kNullTest);
    AppendMember(out, kIndent, "hubert_scott_pi", study.hubertScottPi, kNullTest);
    out += "    \"krippendorff_alpha\": {\n";
    for (const agreement::AlphaMetric metric : agreement::kAlphaMetrics) {
        AppendMember(out, "      ", agreement::MetricName(metric), study.Alpha(metric), kEstimateOnly,
                     metric == agreement::kAlphaMetrics.back());
    }
    out += "    },\n";
    AppendBootstrap(out, study.bootstrap);
    out += "  },\n  \"pairs\": [";
    for (size_t i = 0; i < record.pairs.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        AppendPair(out, record, record.pairs[i]);
        FlushWhenFull(out, stream);
    }
    out += record.pairs.empty() ? "],\n" : "\n  ],\n";
    out += "  \"coder_summary\": [";
    for (size_t i = 0; i < record.coders.size(); ++i) {
        const agreement::CoderFigures& coder = record.coders[i];
        out += i == 0 ? "\n    {\"coder\": " : ",\n    {\"coder\": ";
        AppendString(out, record.coderNames[static_cast<size_t>(coder.coder)]);
        out += ", \"units\": ";
        AppendInteger(out, coder.unitsCoded);
        out += ", \"missing\": ";
        AppendInteger(out, coder.unitsMissing);
        out += ", \"mean_cohen_kappa\": ";
        AppendFigure(out, coder.meanCohenKappa, kEstimateOnly);
        out += '}';
    }
    out += record.coders.empty() ? "]\n}\n" : "\n  ]\n}\n";
    stream << out;
}

}  // namespace ratemark
