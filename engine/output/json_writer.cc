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
    if (fields & kP) {
        object["p"] = Optional(figure.p);
        object["p_method"] = figure.p ? Json(figure.pMethod) : Json(nullptr);
    }
    if (fields & kPz) object["p_z"] = Optional(figure.pZ);
    if (fields & kPaPe) {
        object["pa"] = Optional(figure.pa);
        object["pe"] = Optional(figure.pe);
    }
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

constexpr unsigned kPerCategoryFields = kAllFields | kP | kPz;

void AddReason(Json& object, const agreement::Reason& reason) {
    if (reason.empty()) return;
    object["reason"] = reason.english;
    object["reason_code"] = reason.code;
}

Json WeightsObject(const agreement::WeightMatrix& weights) {
    Json matrix = Json::array();
    const size_t q = weights.codes.size();
    for (size_t row = 0; row < q && weights.w.size() == q * q; ++row) {
        matrix.push_back(std::vector<double>(weights.w.begin() + static_cast<std::ptrdiff_t>(row * q),
                                             weights.w.begin() + static_cast<std::ptrdiff_t>((row + 1) * q)));
    }
    Json object = Json::object({{"codes", weights.codes}, {"matrix", std::move(matrix)}});
    AddReason(object, weights.reason);
    return object;
}

template <typename Number>
Json OptionalNumber(const std::optional<Number>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json IccObject(const agreement::IccFigures& icc) {
    Json object = Json::object();
    object["units"] = icc.units;
    object["dropped_units"] = icc.droppedUnits;
    object["raters"] = icc.raters;
    object["confidence"] = icc.confidence;
    if (icc.anova) {
        const agreement::IccAnova& a = *icc.anova;
        object["anova"] = Json::object({{"bms", a.bms}, {"wms", a.wms}, {"jms", a.jms}, {"ems", a.ems},
                                        {"df_between", a.dfBetween}, {"df_within", a.dfWithin},
                                        {"df_judges", a.dfJudges}, {"df_error", a.dfError}});
    } else {
        object["anova"] = nullptr;
    }
    for (const agreement::IccForm& form : icc.forms) {
        const Figure figure = Presentable(form.figure);
        Json entry = Json::object();
        entry["name"] = form.name;
        entry["mcgraw_wong"] = form.mcgrawWong;
        entry["model"] = form.model;
        entry["type"] = form.type;
        entry["unit"] = form.unit;
        entry["estimate"] = Optional(figure.estimate);
        entry["ci"] = Interval(figure.ci);
        entry["f"] = OptionalNumber(form.f);
        entry["df1"] = OptionalNumber(form.df1);
        entry["df2"] = OptionalNumber(form.df2);
        entry["p"] = Optional(figure.p);
        entry["p_method"] = figure.p ? Json(figure.pMethod) : Json(nullptr);
        if (form.ciDf) entry["ci_df"] = *form.ciDf;
        AddReason(entry, figure.reason);
        object[std::string(form.key)] = std::move(entry);
    }
    return object;
}

Json CoincidencesObject(const agreement::Coincidences& coincidences,
                        const agreement::DisagreementByCategory& byCategory) {
    const size_t q = coincidences.codes.size();
    const std::vector<double> dense = coincidences.DenseCounts();
    Json matrix = Json::array();
    for (size_t row = 0; row < q; ++row) {
        matrix.push_back(std::vector<double>(dense.begin() + static_cast<std::ptrdiff_t>(row * q),
                                             dense.begin() + static_cast<std::ptrdiff_t>((row + 1) * q)));
    }
    Json object = Json::object({{"codes", coincidences.codes},
                                {"matrix", std::move(matrix)},
                                {"totals", coincidences.totals},
                                {"n", coincidences.n}});
    // Each category's part of D_o and D_e under the analysis' metric.
    object["metric"] = agreement::MetricName(byCategory.metric);
    Json categories = Json::array();
    for (const agreement::CategoryDisagreement& category : byCategory.categories) {
        categories.push_back(Json::object({{"code", category.code},
                                           {"observed", category.observed},
                                           {"expected", category.expected}}));
    }
    object["disagreement"] = std::move(categories);
    AddReason(object, byCategory.reason);
    return object;
}

Json UnitDisagreementObject(const agreement::UnitDisagreements& units) {
    Json object = Json::object();
    object["metric"] = agreement::MetricName(units.metric);
    object["Do"] = Optional(units.observed);
    object["De"] = Optional(units.expected);
    AddReason(object, units.reason);
    Json list = Json::array();
    for (const agreement::UnitDisagreement& unit : units.units) {
        Json entry = Json::object();
        entry["unit"] = unit.row + 1;
        entry["id"] = unit.unit;
        entry["codes"] = unit.codes;
        entry["disagreement"] = Optional(unit.disagreement);
        entry["share"] = Optional(unit.share);
        entry["relative"] = Optional(unit.relative);
        if (unit.rank) entry["rank"] = *unit.rank;
        if (unit.reason != nullptr) AddReason(entry, *unit.reason);
        list.push_back(std::move(entry));
    }
    object["units"] = std::move(list);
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
    if (!record.study.weighted.empty()) {
        Json weighted = Json::object();
        for (const agreement::WeightedStudyFigures& block : record.study.weighted) {
            Json figures = Json::object();
            figures["weights"] = WeightsObject(block.weights);
            for (const WeightedStudyEntry& entry : WeightedStudyCatalogue()) {
                figures[std::string(entry.id)] = FigureObject(entry.figure(block), entry.fields);
            }
            weighted[std::string(agreement::WeightSchemeName(block.weights.scheme))] = std::move(figures);
        }
        study["weighted"] = std::move(weighted);
    }
    Json perCategory = Json::array();
    for (const agreement::CategoryFigures& category : record.study.perCategory) {
        perCategory.push_back(Json::object({{"code", category.code},
                                            {"share", category.share},
                                            {"fleiss_kappa", FigureObject(category.fleissKappa, kPerCategoryFields)}}));
    }
    study["per_category"] = std::move(perCategory);
    study["icc"] = IccObject(record.study.icc);
    study["coincidences"] = CoincidencesObject(record.study.coincidences, record.study.categoryDisagreement);
    study["unit_disagreement"] = UnitDisagreementObject(record.study.unitDisagreement);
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
    if (!pair.weighted.empty()) {
        Json weighted = Json::object();
        for (size_t i = 0; i < pair.weighted.size() && i < record.study.weighted.size(); ++i) {
            Json figures = Json::object();
            for (const WeightedPairEntry& entry : WeightedPairCatalogue()) {
                figures[std::string(entry.id)] = FigureObject(entry.figure(pair.weighted[i]), entry.fields);
            }
            weighted[std::string(agreement::WeightSchemeName(record.study.weighted[i].weights.scheme))] =
                std::move(figures);
        }
        object["weighted"] = std::move(weighted);
    }
    Json specific = Json::array();
    for (const agreement::SpecificAgreement& code : pair.specificAgreement) {
        specific.push_back(Json::object({{"code", code.code},
                                         {"positive", FigureObject(code.positive, kEstimateOnly)},
                                         {"negative", FigureObject(code.negative, kEstimateOnly)},
                                         {"n_jj", code.bothCoded},
                                         {"n_j_row", code.firstCoded},
                                         {"n_j_col", code.secondCoded}}));
    }
    object["specific_agreement"] = std::move(specific);
    return object;
}

Json CoderVsRestObject(const AnalysisRecord& record, const agreement::CoderVersusRest& coder) {
    Json object = Json::object();
    object["coder"] = record.coderNames[static_cast<size_t>(coder.coder)];
    object["units"] = coder.units;
    object["percent_agreement"] = FigureObject(coder.percentAgreement, kSeCi | kP);
    object["cohen_kappa"] = FigureObject(coder.cohenKappa, kAllFields | kP);
    object["disagreement_share"] = FigureObject(coder.disagreementShare, kEstimateOnly);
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
    if (!record.categoryLabels.empty()) {
        Json labels = Json::array();
        for (const auto& [code, label] : record.categoryLabels) {
            labels.push_back(Json::object({{"code", code}, {"label", label}}));
        }
        head["category_labels"] = std::move(labels);
    }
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
    out += record.coders.empty() ? "],\n" : "\n  ],\n";
    out += "  \"coder_vs_rest\": [";
    for (size_t i = 0; i < record.coderVsRest.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        Append(out, CoderVsRestObject(record, record.coderVsRest[i]), -1);
    }
    out += record.coderVsRest.empty() ? "]\n}\n" : "\n  ]\n}\n";
    stream << out;
}

}  // namespace ratemark
