#include "output/json_writer.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "output/figure_catalogue.h"
#include "output/list_limits.h"
#include "output/plain_number.h"
#include "text/decimal_text.h"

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

// A figure's fields in the document's order, each handed to `put` as key and value (an
// optional number, an optional interval or a text); the study's tree and the compact pairs
// and coders are written from this one list.
template <typename Put>
void FigureFields(const Figure& shown, unsigned fields, Put&& put) {
    const Figure figure = Presentable(shown);
    put("estimate", figure.estimate);
    if (fields & kSe) put("se", figure.se);
    if (fields & kSe0) put("se0", figure.se0);
    if (fields & kZ) put("z", figure.z);
    if (fields & kCi) put("ci", figure.ci);
    if (fields & kP) {
        put("p", figure.p);
        put("p_method", figure.p ? std::optional<std::string>(figure.pMethod) : std::nullopt);
    }
    if (fields & kPz) put("p_z", figure.pZ);
    if (fields & kPaPe) {
        put("pa", figure.pa);
        put("pe", figure.pe);
    }
    if (!figure.reason.empty()) {
        put("reason", figure.reason.english);
        put("reason_code", figure.reason.code);
    }
}

Json ToJson(const std::optional<double>& value) { return Optional(value); }
Json ToJson(const std::optional<agreement::Interval>& ci) { return Interval(ci); }
Json ToJson(const std::string& text) { return Json(text); }
Json ToJson(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json FigureObject(const Figure& figure, unsigned fields) {
    Json object = Json::object();
    FigureFields(figure, fields, [&](const char* key, const auto& value) { object[key] = ToJson(value); });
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
                        const agreement::DisagreementByCategory& byCategory, int version, const ListSelection& lists) {
    const size_t q = coincidences.codes.size();
    Json object = Json::object({{"codes", coincidences.codes}});
    if (version >= 2) {
        Json cells = Json::array();
        for (const agreement::CoincidenceCell& cell : coincidences.cells) {
            cells.push_back(Json::array({coincidences.codes[static_cast<size_t>(cell.row)],
                                         coincidences.codes[static_cast<size_t>(cell.column)], cell.count}));
        }
        object["cells"] = std::move(cells);
    } else {
        const std::vector<double> dense = coincidences.DenseCounts();
        Json matrix = Json::array();
        for (size_t row = 0; row < q; ++row) {
            matrix.push_back(std::vector<double>(dense.begin() + static_cast<std::ptrdiff_t>(row * q),
                                                 dense.begin() + static_cast<std::ptrdiff_t>((row + 1) * q)));
        }
        object["matrix"] = std::move(matrix);
    }
    object["totals"] = coincidences.totals;
    object["n"] = coincidences.n;
    // Each category's part of D_o and D_e under the analysis' metric.
    object["metric"] = agreement::MetricName(byCategory.metric);
    Json categories = Json::array();
    for (const agreement::CategoryDisagreement& category : byCategory.categories) {
        if (!lists.CodeWritten(category.code)) continue;
        categories.push_back(Json::object({{"code", category.code},
                                           {"observed", category.observed},
                                           {"expected", category.expected}}));
    }
    object["disagreement"] = std::move(categories);
    AddReason(object, byCategory.reason);
    return object;
}

// The head and the study as a reader scans them: one member a line, and what is small enough
// to take in at a glance (a figure with its interval, a list of codes, a table's cells, an
// entry of a list) on one line of its own. Indenting every number of a list of thousands
// would make most of the document blanks.
int Depth(const Json& value) {
    if (!value.is_structured()) return 0;
    int deepest = 0;
    for (const Json& child : value) deepest = std::max(deepest, Depth(child));
    return deepest + 1;
}

void DumpInline(const Json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ", ";
            first = false;
            out += Json(key).dump(-1, ' ', false, kErrorHandler);
            out += ": ";
            DumpInline(member, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first) out += ", ";
            first = false;
            DumpInline(element, out);
        }
        out += ']';
    } else if (value.is_number_float()) {
        AppendJsonDecimal(out, value.get<double>());
    } else {
        out += value.dump(-1, ' ', false, kErrorHandler);
    }
}

void DumpReadable(const Json& value, std::string& out, int indent, bool listEntry) {
    const int depth = Depth(value);
    const bool listOfObjects = value.is_array() && !value.empty() && value.front().is_object();
    if (value.empty() || depth <= 1 || (depth <= 2 && !listOfObjects) || (listEntry && depth <= 3)) {
        DumpInline(value, out);
        return;
    }
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    out += value.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (value.is_object()) {
            out += Json(key).dump(-1, ' ', false, kErrorHandler);
            out += ": ";
        }
        DumpReadable(member, out, indent + 2, value.is_array());
    }
    out += '\n';
    out.append(static_cast<size_t>(indent), ' ');
    out += value.is_object() ? '}' : ']';
}

// Stands in the tree for the units' list, which is written unit by unit where it stands.
constexpr std::string_view kUnitListMark = "\x01units of the study\x01";

// The units' list is left to WriteUnits: a study may have millions of units.
Json UnitDisagreementObject(const agreement::UnitDisagreements& units) {
    Json object = Json::object();
    object["metric"] = agreement::MetricName(units.metric);
    object["Do"] = Optional(units.observed);
    object["De"] = Optional(units.expected);
    AddReason(object, units.reason);
    object["units"] = std::string(kUnitListMark);
    return object;
}

Json StudyObject(const AnalysisRecord& record, int version, const ListSelection& lists) {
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
        if (!lists.CodeWritten(category.code)) continue;
        perCategory.push_back(Json::object({{"code", category.code},
                                            {"share", category.share},
                                            {"fleiss_kappa", FigureObject(category.fleissKappa, kPerCategoryFields)}}));
    }
    study["per_category"] = std::move(perCategory);
    study["icc"] = IccObject(record.study.icc);
    study["coincidences"] = CoincidencesObject(record.study.coincidences, record.study.categoryDisagreement, version, lists);
    study["unit_disagreement"] = UnitDisagreementObject(record.study.unitDisagreement);
    return study;
}

// Pairs and coders are thousands of small objects of a few shapes. Their keys (this
// program's own ASCII names) and punctuation are written as they stand, every value and
// every name goes through nlohmann's serializer, and no tree is built and torn down per pair.
class CompactWriter {
public:
    explicit CompactWriter(std::string& out)
        : out_(out), serializer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ', kErrorHandler) {}

    void Raw(std::string_view text) { out_.append(text); }
    void Value(const Json& value) { serializer_.dump(value, false, false, 0); }
    // Numbers, most of a document's values, straight to text: the serializer's road would
    // make a JSON value of each first.
    template <typename Number>
        requires std::is_arithmetic_v<Number> && (!std::is_same_v<Number, bool>)
    void Value(Number value) {
        if constexpr (std::is_floating_point_v<Number>) {
            AppendJsonDecimal(out_, static_cast<double>(value));
        } else if constexpr (std::is_signed_v<Number>) {
            AppendInteger(out_, static_cast<int64_t>(value));
        } else {
            AppendInteger(out_, static_cast<uint64_t>(value));
        }
    }
    // `"key":`, after a comma unless it opens its object.
    void Key(std::string_view key, bool first = false) {
        // one append: keys are this program's own short names
        char text[64];
        if (key.size() + 4 > sizeof text) {
            if (!first) out_ += ',';
            out_.append("\"").append(key).append("\":");
            return;
        }
        char* at = text;
        if (!first) *at++ = ',';
        *at++ = '"';
        at = std::copy(key.begin(), key.end(), at);
        *at++ = '"';
        *at++ = ':';
        out_.append(text, at);
    }
    template <typename Number>
    void Array(std::span<const Number> values) {
        out_ += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out_ += ',';
            Value(values[i]);
        }
        out_ += ']';
    }
    void FigureObject(const Figure& figure, unsigned fields) {
        bool first = true;
        out_ += '{';
        FigureFields(figure, fields, [&](std::string_view key, const auto& value) {
            Key(key, first);
            Write(value);
            first = false;
        });
        out_ += '}';
    }

private:
    void Write(const std::optional<double>& value) {
        if (value) {
            Value(*value);
        } else {
            out_.append("null");
        }
    }
    void Write(const std::optional<agreement::Interval>& ci) {
        if (!ci) {
            out_.append("null");
            return;
        }
        out_ += '[';
        Value(ci->low);
        out_ += ',';
        Value(ci->high);
        out_ += ']';
    }
    void Write(const std::string& text) { Text(text); }
    void Write(const std::optional<std::string>& text) {
        if (text) {
            Text(*text);
        } else {
            out_.append("null");
        }
    }
    // A text as a JSON string. The figures' texts (p methods, reasons) are this program's own
    // printable ASCII, which needs no escape and no JSON value made first; anything else goes
    // through the serializer.
    void Text(std::string_view text) {
        const bool plain = std::all_of(text.begin(), text.end(),
                                       [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
        if (!plain) {
            Value(Json(text));
            return;
        }
        out_ += '"';
        out_.append(text);
        out_ += '"';
    }

    std::string& out_;
    nlohmann::detail::serializer<Json> serializer_;
};

// The table's filled cells come row by row, columns ascending: the empty ones are the gaps.
void DenseCounts(CompactWriter& writer, const agreement::PairTable& table) {
    const auto q = table.CategoryCount();
    std::vector<int64_t> row(q);
    auto cell = table.cells.begin();
    writer.Raw("[");
    for (size_t r = 0; r < q; ++r) {
        std::fill(row.begin(), row.end(), 0);
        for (; cell != table.cells.end() && static_cast<size_t>(cell->row) == r; ++cell) {
            row[static_cast<size_t>(cell->column)] = cell->count;
        }
        if (r > 0) writer.Raw(",");
        writer.Array<int64_t>(row);
    }
    writer.Raw("]");
}

// Each coder's name as JSON text, escaped once for all its pairs.
std::vector<std::string> QuotedNames(const AnalysisRecord& record) {
    std::vector<std::string> names;
    names.reserve(record.coderNames.size());
    for (const std::string& name : record.coderNames) {
        names.push_back(Json(name).dump(-1, ' ', false, kErrorHandler));
    }
    return names;
}

// [code of the first coder, code of the second, count] for every filled cell, row by row.
void FilledCells(CompactWriter& writer, const agreement::PairTable& table) {
    writer.Raw("[");
    for (size_t i = 0; i < table.cells.size(); ++i) {
        const agreement::TableCell& cell = table.cells[i];
        // a cell at a time: three numbers and their punctuation in one append
        char text[80];
        char* at = text;
        if (i > 0) *at++ = ',';
        *at++ = '[';
        at = std::to_chars(at, text + sizeof text, table.codes[static_cast<size_t>(cell.row)]).ptr;
        *at++ = ',';
        at = std::to_chars(at, text + sizeof text, table.codes[static_cast<size_t>(cell.column)]).ptr;
        *at++ = ',';
        at = std::to_chars(at, text + sizeof text, cell.count).ptr;
        *at++ = ']';
        writer.Raw(std::string_view(text, static_cast<size_t>(at - text)));
    }
    writer.Raw("]");
}

void WritePair(CompactWriter& writer, std::span<const std::string> names, std::span<const std::string> schemes,
               int version, const ListSelection& lists, const agreement::PairFigures& pair) {
    writer.Raw("{");
    writer.Key("coders", true);
    writer.Raw("[");
    writer.Raw(names[static_cast<size_t>(pair.firstCoder)]);
    writer.Raw(",");
    writer.Raw(names[static_cast<size_t>(pair.secondCoder)]);
    writer.Raw("]");
    writer.Key("units");
    writer.Value(pair.table.units);
    for (const PairFigureEntry& entry : PairFigureCatalogue()) {
        writer.Key(entry.id);
        writer.FigureObject(entry.figure(pair), entry.fields);
    }
    writer.Key("table");
    writer.Raw("{");
    writer.Key("codes", true);
    writer.Array<int32_t>(pair.table.codes);
    if (version >= 2) {
        writer.Key("cells");
        FilledCells(writer, pair.table);
    } else {
        writer.Key("counts");
        DenseCounts(writer, pair.table);
    }
    writer.Raw("}");
    if (!schemes.empty()) {
        Json weighted = Json::object();
        for (size_t i = 0; i < pair.weighted.size() && i < schemes.size(); ++i) {
            Json figures = Json::object();
            for (const WeightedPairEntry& entry : WeightedPairCatalogue()) {
                figures[std::string(entry.id)] = FigureObject(entry.figure(pair.weighted[i]), entry.fields);
            }
            weighted[schemes[i]] = std::move(figures);
        }
        writer.Key("weighted");
        writer.Value(weighted);
    }
    writer.Key("specific_agreement");
    writer.Raw("[");
    bool first = true;
    for (const agreement::SpecificAgreement& code : pair.specificAgreement) {
        if (!lists.CodeWritten(code.code)) continue;
        if (!first) writer.Raw(",");
        first = false;
        writer.Raw("{");
        writer.Key("code", true);
        writer.Value(code.code);
        writer.Key("positive");
        writer.FigureObject(code.positive, kEstimateOnly);
        writer.Key("negative");
        writer.FigureObject(code.negative, kEstimateOnly);
        writer.Key("n_jj");
        writer.Value(code.bothCoded);
        writer.Key("n_j_row");
        writer.Value(code.firstCoded);
        writer.Key("n_j_col");
        writer.Value(code.secondCoded);
        writer.Raw("}");
    }
    writer.Raw("]}");
}

void WriteCoder(CompactWriter& writer, std::span<const std::string> names, const agreement::CoderFigures& coder) {
    writer.Raw("{");
    writer.Key("coder", true);
    writer.Raw(names[static_cast<size_t>(coder.coder)]);
    writer.Key("units");
    writer.Value(coder.unitsCoded);
    writer.Key("missing");
    writer.Value(coder.unitsMissing);
    for (const CoderFigureEntry& entry : CoderFigureCatalogue()) {
        writer.Key(entry.id);
        writer.FigureObject(entry.figure(coder), entry.fields);
    }
    writer.Raw("}");
}

// Entries [0, count) formatted by `format(i, writer)` into `out` after what it holds, each on a
// line of its own, and written out whenever the text has grown to a piece. On one thread: the
// pairs' figures are computed beside it, and formatting on a second thread as well (a thread
// started for every piece) took two to three times as long as this.
template <typename Format>
void WriteEntries(size_t count, bool firstOfList, Format format, std::string& out, std::ostream& stream) {
    CompactWriter writer(out);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 || !firstOfList) out += ',';
        out += "\n    ";
        format(i, writer);
        FlushWhenFull(out, stream);
    }
}

void WriteUnit(CompactWriter& writer, const agreement::UnitDisagreement& unit) {
    writer.Raw("{");
    writer.Key("unit", true);
    writer.Value(unit.row + 1);
    writer.Key("id");
    writer.Value(unit.unit);
    writer.Key("codes");
    writer.Value(unit.codes);
    for (const auto& [key, value] : {std::pair{"disagreement", &unit.disagreement}, std::pair{"share", &unit.share},
                                     std::pair{"relative", &unit.relative}}) {
        writer.Key(key);
        if (*value) {
            writer.Value(**value);
        } else {
            writer.Raw("null");
        }
    }
    if (unit.rank) {
        writer.Key("rank");
        writer.Value(*unit.rank);
    }
    if (unit.reason != nullptr && !unit.reason->empty()) {
        writer.Key("reason");
        writer.Value(unit.reason->english);
        writer.Key("reason_code");
        writer.Value(unit.reason->code);
    }
    writer.Raw("}");
}

// How many entries of the lists per code and per unit the document has, of how many.
Json ListSelectionObject(const ListSelection& selection) {
    Json object = Json::object();
    object["limit"] = selection.limit.entries ? Json(*selection.limit.entries) : Json(nullptr);
    object["chosen_by"] = selection.limit.byDefault ? "default" : "option";
    object["codes"] = Json::object({{"written", selection.codesWritten}, {"all", selection.codesInAll}});
    object["units"] = Json::object({{"written", selection.unitsWritten}, {"all", selection.unitsInAll}});
    return object;
}

// Which pairs the document has, and why: with many coders only those that coded units in
// common, which a reader must be told.
Json PairSelectionObject(const AnalysisRecord& record) {
    const agreement::PairSelection& selection = record.pairSelection;
    Json object = Json::object();
    object["pairs"] = agreement::PairChoiceName(selection.choice);
    if (selection.choice == agreement::PairChoice::kShared) object["min_shared"] = selection.minShared;
    object["chosen_by"] = selection.byDefault ? "default" : "option";
    object["written"] = record.pairsChosen;
    object["sharing"] = record.pairsSharing;
    object["all"] = record.pairsInAll;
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

}  // namespace

void WriteAnalysisJson(const AnalysisRecord& record, std::ostream& stream, int version, ListLimit limit) {
    const ListSelection lists = SelectLists(record, limit);
    // The head and the study as one tree; units, pairs and coders one by one, so a study of
    // millions of units or pairs never sits in memory whole.
    Json head = Json::object();
    head["format"] = "ratemark-analysis";
    head["version"] = version;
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
    head["pair_selection"] = PairSelectionObject(record);
    head["list_selection"] = ListSelectionObject(lists);
    head["study"] = StudyObject(record, version, lists);
    std::string out;
    DumpReadable(head, out, 0, false);
    head = Json();
    // The units' list stands last in the study, which stands last in the head.
    const std::string mark = Json(std::string(kUnitListMark)).dump();
    const size_t at = out.rfind(mark);
    std::string afterUnits = out.substr(at + mark.size());
    out.resize(at);
    out += "[";
    const std::vector<agreement::UnitDisagreement>& units = record.study.unitDisagreement.units;
    std::vector<size_t> written;  // where the list is cut: the units that stay
    if (lists.unitsCut) {
        written.reserve(static_cast<size_t>(lists.unitsWritten));
        for (size_t i = 0; i < units.size(); ++i) {
            if (lists.UnitWritten(units[i])) written.push_back(i);
        }
    }
    const size_t unitCount = lists.unitsCut ? written.size() : units.size();
    WriteEntries(
        unitCount, true,
        [&](size_t i, CompactWriter& writer) { WriteUnit(writer, units[lists.unitsCut ? written[i] : i]); }, out,
        stream);
    out += unitCount == 0 ? "]" : "\n    ]";
    out += afterUnits;
    out.pop_back();  // the closing brace: pairs and coders follow
    while (!out.empty() && out.back() == '\n') out.pop_back();

    const std::vector<std::string> names = QuotedNames(record);
    out += ",\n  \"pairs\": [";
    std::vector<std::string> schemes;
    for (const agreement::WeightedStudyFigures& block : record.study.weighted) {
        schemes.emplace_back(agreement::WeightSchemeName(block.weights.scheme));
    }
    bool anyPair = false;
    agreement::VisitPairs(record, [&](std::span<const agreement::PairFigures> pairs) {
        WriteEntries(
            pairs.size(), !anyPair,
            [&](size_t i, CompactWriter& writer) { WritePair(writer, names, schemes, version, lists, pairs[i]); }, out,
            stream);
        anyPair = anyPair || !pairs.empty();
    });
    out += anyPair ? "\n  ],\n" : "],\n";
    CompactWriter writer(out);
    out += "  \"coder_summary\": [";
    for (size_t i = 0; i < record.coders.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        WriteCoder(writer, names, record.coders[i]);
        FlushWhenFull(out, stream);
    }
    out += record.coders.empty() ? "],\n" : "\n  ],\n";
    out += "  \"coder_vs_rest\": [";
    for (size_t i = 0; i < record.coderVsRest.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        writer.Value(CoderVsRestObject(record, record.coderVsRest[i]));
        FlushWhenFull(out, stream);
    }
    out += record.coderVsRest.empty() ? "]\n}\n" : "\n  ]\n}\n";
    stream << out;
}

}  // namespace ratemark
