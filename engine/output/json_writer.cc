#include "output/json_writer.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "agreement/usable_cpus.h"
#include "output/figure_catalogue.h"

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
    if (!figure.reason.empty()) {
        put("reason", figure.reason.english);
        put("reason_code", figure.reason.code);
    }
}

Json ToJson(const std::optional<double>& value) { return Optional(value); }
Json ToJson(const std::optional<agreement::Interval>& ci) { return Interval(ci); }
Json ToJson(const std::string& text) { return Json(text); }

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

// Pairs and coders are thousands of small objects of a few shapes. Their keys (this
// program's own ASCII names) and punctuation are written as they stand, every value and
// every name goes through nlohmann's serializer, and no tree is built and torn down per pair.
class CompactWriter {
public:
    explicit CompactWriter(std::string& out)
        : out_(out), serializer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ', kErrorHandler) {}

    void Raw(std::string_view text) { out_.append(text); }
    void Value(const Json& value) { serializer_.dump(value, false, false, 0); }
    // `"key":`, after a comma unless it opens its object.
    void Key(std::string_view key, bool first = false) {
        out_.append(first ? "\"" : ",\"").append(key).append("\":");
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
    void Write(const std::string& text) { Value(text); }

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

void WritePair(CompactWriter& writer, std::span<const std::string> names, const agreement::PairFigures& pair) {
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
    writer.Key("counts");
    DenseCounts(writer, pair.table);
    writer.Raw("}}");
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

// Below this many pairs for each thread, starting a thread costs more than it saves.
constexpr size_t kPairsPerThread = 256;
// Each thread formats this many pairs at a time (about 100 kB of the largest data text),
// so that their text is written out, and its buffer used again, before it grows.
constexpr size_t kPairsPerPiece = 128;

// The pairs are formatted in pieces, one for each thread side by side, and written out in
// their order; the writer's own `out` goes first.
void WritePairs(std::span<const agreement::PairFigures> pairs, std::span<const std::string> names,
                std::string& out, std::ostream& stream) {
    const size_t threads = std::clamp<size_t>(pairs.size() / kPairsPerThread, 1,
                                              static_cast<size_t>(agreement::UsableCpuCount()));
    const size_t piece = std::min(kPairsPerPiece, (pairs.size() + threads - 1) / threads);
    std::vector<std::string> pieces(threads);
    const auto format = [&](size_t begin, std::string& text) {
        text.clear();
        CompactWriter writer(text);
        const size_t end = std::min(begin + piece, pairs.size());
        for (size_t i = begin; i < end; ++i) {
            text += i == 0 ? "\n    " : ",\n    ";
            WritePair(writer, names, pairs[i]);
            // the pairs of one study take about the same room: the first sizes the piece
            if (i == begin) text.reserve(text.size() * (end - begin) * 9 / 8);
        }
    };
    for (size_t begin = 0; begin < pairs.size(); begin += piece * threads) {
        std::vector<std::thread> helpers;
        for (size_t t = 1; t < threads; ++t) helpers.emplace_back(format, begin + t * piece, std::ref(pieces[t]));
        format(begin, pieces[0]);
        for (std::thread& helper : helpers) helper.join();
        stream << out;
        out.clear();
        for (const std::string& text : pieces) stream << text;
    }
}

}  // namespace

void WriteAnalysisJson(const AnalysisRecord& record, std::ostream& stream) {
    // The head and the study as one tree; pairs and coders one by one, so a study of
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
    std::string out = head.dump(2, ' ', false, kErrorHandler);
    out.pop_back();  // the closing brace: pairs and coders follow
    while (!out.empty() && out.back() == '\n') out.pop_back();

    const std::vector<std::string> names = QuotedNames(record);
    out += ",\n  \"pairs\": [";
    WritePairs(record.pairs, names, out, stream);
    out += record.pairs.empty() ? "],\n" : "\n  ],\n";
    CompactWriter writer(out);
    out += "  \"coder_summary\": [";
    for (size_t i = 0; i < record.coders.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        WriteCoder(writer, names, record.coders[i]);
    }
    out += record.coders.empty() ? "]\n}\n" : "\n  ]\n}\n";
    stream << out;
}

}  // namespace ratemark
