#include "output/json_writer.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "output/figure_catalogue.h"
#include "output/plain_number.h"

namespace ratemark {
namespace {

using agreement::AnalysisRecord;
using agreement::Figure;
using Json = nlohmann::ordered_json;

// Everything the document holds is text we made or UTF-8 names as read; a byte sequence that
// is not UTF-8 becomes U+FFFD rather than an exception halfway through the output.
constexpr auto kErrorHandler = Json::error_handler_t::replace;

Json Optional(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

Json Interval(const std::optional<agreement::Interval>& ci) {
    if (!ci) return nullptr;
    return Json::array({ci->low, ci->high});
}

Json FigureObject(const Figure& shown, unsigned fields) {
    const Figure figure = Presentable(shown);
    Json object = Json::object();
    object["estimate"] = Optional(figure.estimate);
    if (fields & kSe) object["se"] = Optional(figure.se);
    if (fields & kSe0) object["se0"] = Optional(figure.se0);
    if (fields & kZ) object["z"] = Optional(figure.z);
    if (fields & kCi) object["ci"] = Interval(figure.ci);
    if (!figure.reason.empty()) {
        object["reason"] = figure.reason.english;
        object["reason_code"] = figure.reason.code;
    }
    return object;
}

Json Bootstrap(const agreement::AlphaBootstrap& bootstrap) {
    Json object = Json::object();
    object["metric"] = agreement::MetricName(bootstrap.metric);
    object["replicates"] = bootstrap.replicates;
    object["valid"] = bootstrap.valid;
    object["seed"] = bootstrap.seed;
    object["ci"] = Interval(bootstrap.ci);
    object["q"] = Json::object({{"0.8", Optional(bootstrap.belowPoint8)},
                                {"0.7", Optional(bootstrap.belowPoint7)},
                                {"0.667", Optional(bootstrap.belowPoint667)}});
    if (!bootstrap.reason.empty()) {
        object["reason"] = bootstrap.reason.english;
        object["reason_code"] = bootstrap.reason.code;
    }
    return object;
}

Json StudyObject(const AnalysisRecord& record) {
    Json study = Json::object();
    for (const StudyFigureEntry& entry : StudyFigureCatalogue()) {
        Json figure = FigureObject(entry.figure(record), entry.fields);
        if (entry.jsonGroup.empty()) {
            study[std::string(entry.id)] = std::move(figure);
        } else {
            study[std::string(entry.jsonGroup)][std::string(entry.jsonKey)] = std::move(figure);
        }
    }
    study["alpha_bootstrap"] = Bootstrap(record.study.bootstrap);
    return study;
}

// The table's filled cells come row by row, columns ascending: the empty ones are the gaps.
Json DenseCounts(const agreement::PairTable& table) {
    const auto q = table.CategoryCount();
    Json rows = Json::array();
    auto cell = table.cells.begin();
    for (size_t row = 0; row < q; ++row) {
        Json counts = Json::array();
        for (size_t column = 0; column < q; ++column) {
            if (cell != table.cells.end() && static_cast<size_t>(cell->row) == row &&
                static_cast<size_t>(cell->column) == column) {
                counts.push_back(cell->count);
                ++cell;
            } else {
                counts.push_back(0);
            }
        }
        rows.push_back(std::move(counts));
    }
    return rows;
}

Json PairObject(const AnalysisRecord& record, const agreement::PairFigures& pair) {
    Json object = Json::object();
    object["coders"] = Json::array({record.coderNames[static_cast<size_t>(pair.firstCoder)],
                                    record.coderNames[static_cast<size_t>(pair.secondCoder)]});
    object["units"] = pair.table.units;
    for (const PairFigureEntry& entry : PairFigureCatalogue()) {
        object[std::string(entry.id)] = FigureObject(entry.figure(pair), entry.fields);
    }
    object["table"] = Json::object({{"codes", pair.table.codes}, {"counts", DenseCounts(pair.table)}});
    return object;
}

Json CoderObject(const AnalysisRecord& record, const agreement::CoderFigures& coder) {
    Json object = Json::object();
    object["coder"] = record.coderNames[static_cast<size_t>(coder.coder)];
    object["units"] = coder.unitsCoded;
    object["missing"] = coder.unitsMissing;
    for (const CoderFigureEntry& entry : CoderFigureCatalogue()) {
        object[std::string(entry.id)] = FigureObject(entry.figure(coder), entry.fields);
    }
    return object;
}

void Append(std::string& out, const Json& value, int indent) {
    out += value.dump(indent, ' ', false, kErrorHandler);
}

}  // namespace

void WriteAnalysisJson(const AnalysisRecord& record, std::ostream& stream) {
    // The head and the study as one object; pairs and coders one by one, so a study of
    // thousands of pairs never sits in memory whole.
    Json head = Json::object();
    head["format"] = "ratemark-analysis";
    head["version"] = 1;
    head["coders"] = record.coderNames;
    head["units"] = record.study.units;
    head["pairable_units"] = record.study.pairableUnits;
    head["categories"] = record.study.categories;
    head["confidence"] = record.confidence;
    head["study"] = StudyObject(record);
    std::string out;
    out.reserve(2 * kFlushSize);
    Append(out, head, 2);
    out.pop_back();  // the closing brace: pairs and coders follow
    while (!out.empty() && out.back() == '\n') out.pop_back();
    out += ",\n  \"pairs\": [";
    for (size_t i = 0; i < record.pairs.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        Append(out, PairObject(record, record.pairs[i]), -1);
        FlushWhenFull(out, stream);
    }
    out += record.pairs.empty() ? "],\n" : "\n  ],\n";
    out += "  \"coder_summary\": [";
    for (size_t i = 0; i < record.coders.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        Append(out, CoderObject(record, record.coders[i]), -1);
    }
    out += record.coders.empty() ? "]\n}\n" : "\n  ]\n}\n";
    stream << out;
}

}  // namespace ratemark
