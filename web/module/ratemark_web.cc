// The web page's face of the engine: a study run on the bytes the page hands over, with the
// options it chose, and the outputs the command line writes (JSON, CSV, the classic report)
// kept as bytes for the page to show and to offer as downloads. Plain C functions, so the page
// needs no binding layer; one study at a time, as one page computes one at a time.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "agreement/analysis_limits.h"
#include "input/delimited_table.h"
#include "output/csv_writer.h"
#include "output/figure_catalogue.h"
#include "output/json_writer.h"
#include "output/messages.h"
#include "report_sink.h"
#include "run_control.h"
#include "study/study.h"

namespace ratemark::web {
namespace {

using Json = nlohmann::ordered_json;

// What the page reads after a run; each a byte string it copies out. The run makes only the
// notes; the downloads are made when asked for, so that the study table is on screen before
// megabytes of JSON are written.
enum Output : int32_t {
    kJson = 0,      // as `ratemark-cli --format json`
    kCsv = 1,       // as `--format csv`
    kReport = 2,    // as `--report -`: Windows-1252
    kMessages = 3,  // JSON: the run's error, hint and messages, the overview's rows, the view
    kOutputCount = 4,
};

struct LastStudy {
    std::string bytes;             // the input as it came
    std::optional<Ratings> table;  // a table's reading
    std::optional<agreement::AnalysisRecord> analysis;
    std::string outputs[kOutputCount];
    bool made[kOutputCount] = {};
};

LastStudy& Last() {
    static LastStudy last;
    return last;
}

// Progress goes to the page's worker, which passes it on at most a few times a second.
EM_JS(void, ReportProgress, (int32_t stage, double done, double total), {
    if (Module.onProgress) Module.onProgress(stage, done, total);
});

class PageMessages final : public MessageSink {
public:
    void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

Json Bilingual(std::string_view german, std::string_view english) {
    return Json{{"de", german}, {"en", english}};
}

Json ReasonJson(const agreement::Reason& reason) {
    if (reason.empty()) return nullptr;
    return Json{{"code", reason.code}, {"de", reason.german}, {"en", reason.english}};
}

Json NumberOrNull(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// The study table as the desktop lists it, labels and reasons in both languages.
Json OverviewRows(const agreement::AnalysisRecord& record) {
    Json rows = Json::array();
    for (const OverviewFigure& shown : OverviewStudyFigures(record)) {
        const agreement::Figure& figure = shown.figure;
        Json row{{"label", Bilingual(shown.german, shown.english)}, {"estimate", NumberOrNull(figure.estimate)}};
        row["ci"] = figure.ci ? Json::array({figure.ci->low, figure.ci->high}) : Json(nullptr);
        row["reason"] = ReasonJson(figure.reason);
        rows.push_back(std::move(row));
    }
    return rows;
}

// What the page draws at once, in a few kilobytes instead of the JSON's megabytes: each
// overview figure of every pair (the heat map's cells) and each coder's figures, with the
// reasons in both languages. Made from the record through the catalogue, as the JSON is; the
// page parses the whole JSON only for a pair's details.
class PageView {
public:
    explicit PageView(const agreement::AnalysisRecord& record) : record_(record) {}

    Json Make() {
        Json view{{"coders", record_.coderNames}, {"units", record_.study.units},
                  {"pair_count", record_.pairs.size()}};
        Json pairs = Json::object();
        for (const PairFigureEntry& entry : PairFigureCatalogue()) {
            Json values = Json::array();
            Json reasons = Json::array();
            for (const agreement::PairFigures& pair : record_.pairs) {
                const agreement::Figure figure = Presentable(entry.figure(pair));
                values.push_back(NumberOrNull(figure.estimate));
                reasons.push_back(ReasonIndex(figure.reason));
            }
            if (entry.inOverview) pairs[std::string(entry.id)] = Json{{"values", values}, {"reasons", reasons}};
        }
        view["pairs"] = std::move(pairs);
        // Which coders each pair joins: beyond fifty coders only some pairs get figures.
        Json joined = Json::array();
        for (const agreement::PairFigures& pair : record_.pairs) joined.push_back({pair.firstCoder, pair.secondCoder});
        view["pair_coders"] = std::move(joined);
        Json coders = Json::array();
        for (const agreement::CoderFigures& coder : record_.coders) {
            Json shown{{"coder", coder.coder}, {"units", coder.unitsCoded}, {"missing", coder.unitsMissing}};
            for (const CoderFigureEntry& entry : CoderFigureCatalogue()) {
                const agreement::Figure figure = Presentable(entry.figure(coder));
                shown[std::string(entry.id)] = Json{{"estimate", NumberOrNull(figure.estimate)},
                                                    {"reason", ReasonIndex(figure.reason)}};
            }
            coders.push_back(std::move(shown));
        }
        view["coder_figures"] = std::move(coders);
        const agreement::AlphaBootstrap& bootstrap = record_.study.bootstrap;
        view["bootstrap"] = Json{{"replicates", bootstrap.replicates}, {"valid", bootstrap.valid}};
        ReasonIndex(bootstrap.reason);
        view["reasons"] = std::move(reasons_);
        return view;
    }

private:
    // Each distinct reason once; figures name it by its place.
    Json ReasonIndex(const agreement::Reason& reason) {
        if (reason.empty()) return nullptr;
        const auto [place, added] = places_.try_emplace(reason.english, reasons_.size());
        if (added) reasons_.push_back(ReasonJson(reason));
        return place->second;
    }

    const agreement::AnalysisRecord& record_;
    Json reasons_ = Json::array();
    std::map<std::string, size_t> places_;
};

struct PageOptions {
    std::string form = "text";  // text, csv, tsv, long
    bool formNamed = false;     // chosen on the page, not seen from a file's name
    StudyOptions study;
    TableOptions table;
};

std::optional<std::string> StringMember(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// The page's settings; a value the page could not have sent is refused with its name.
std::optional<std::string> ReadOptions(std::string_view text, PageOptions& options) {
    const Json given = Json::parse(text, nullptr, false);
    if (!given.is_object()) return "options: not a JSON object";
    agreement::AnalysisOptions& figures = options.study.figures;
    if (const auto form = StringMember(given, "form")) options.form = *form;
    if (options.form != "text" && options.form != "csv" && options.form != "tsv" && options.form != "long") {
        return "options: form " + options.form;
    }
    options.formNamed = given.value("formNamed", false);
    if (const auto metric = StringMember(given, "metric")) {
        const auto parsed = agreement::ParseMetric(*metric);
        if (!parsed) return "options: metric " + *metric;
        figures.metric = *parsed;
    }
    figures.bootstrapReplicates = given.value("bootstrap", figures.bootstrapReplicates);
    figures.confidence = given.value("confidence", figures.confidence);
    // The seed is a 64-bit number, more than a JavaScript number holds: it comes as text.
    if (const auto seed = StringMember(given, "seed")) {
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(seed->data(), seed->data() + seed->size(), value);
        if (error != std::errc() || end != seed->data() + seed->size() || seed->empty()) return "options: seed " + *seed;
        figures.seed = value;
    }
    if (const auto weights = given.find("weights"); weights != given.end() && weights->is_array()) {
        for (const Json& name : *weights) {
            const auto scheme = name.is_string() ? agreement::ParseWeightScheme(name.get<std::string>()) : std::nullopt;
            if (!scheme || *scheme == agreement::WeightScheme::kCustom) return "options: weights " + name.dump();
            figures.weights.push_back(*scheme);
        }
    }
    if (const auto id = StringMember(given, "idColumn")) {
        options.table.idColumn = *id == "none" ? IdColumn::kNone : IdColumn::kNamed;
        if (*id != "none") options.table.idColumnName = *id;
    }
    if (const auto column = StringMember(given, "unitColumn")) options.table.unitColumn = *column;
    if (const auto column = StringMember(given, "coderColumn")) options.table.coderColumn = *column;
    if (const auto column = StringMember(given, "codeColumn")) options.table.codeColumn = *column;
    return agreement::CheckAnalysisOptions(figures.bootstrapReplicates, figures.confidence);
}

DelimitedForm DelimitedFormOf(const std::string& form) {
    if (form == "tsv") return DelimitedForm::kTsv;
    if (form == "long") return DelimitedForm::kLong;
    return DelimitedForm::kCsv;
}

// kind: "options", "table", "read", "weights", "order"; the text in the engine's words.
int32_t Failed(LastStudy& last, std::string_view kind, std::string_view text) {
    last.outputs[kMessages] = Json{{"error", {{"kind", kind}, {"text", text}}}}.dump();
    return 1;
}

}  // namespace

extern "C" {

// Runs a study on `size` bytes at `data` (a data text, or a table in the form the options
// name) with the options' JSON text. 0: the outputs are there; 1: only kMessages, with the
// error; 2: stopped by the page.
EMSCRIPTEN_KEEPALIVE int32_t ratemark_run(const char* data, int32_t size, const char* optionsText) {
    LastStudy& last = Last();
    last = LastStudy{};
    PageOptions options;
    if (const auto refused = ReadOptions(optionsText, options)) return Failed(last, "options", *refused);

    const std::string_view bytes(data, static_cast<size_t>(size));
    std::optional<Ratings> table;
    if (options.form != "text") {
        TableReading reading = ReadDelimitedTable(bytes, DelimitedFormOf(options.form), options.formNamed, options.table);
        if (!reading.ok()) return Failed(last, "table", reading.error->message);
        if (agreement::ReadsCodeOrder(options.study.figures) && reading.ratings.CodeOrderArbitrary()) {
            return Failed(last, "order", "");
        }
        table = std::move(reading.ratings);
    }

    RunControl control([](const RunProgress& progress) {
        ReportProgress(static_cast<int32_t>(progress.stage), static_cast<double>(progress.done),
                       static_cast<double>(progress.total));
    });
    // As `--format json`: no report is formatted now; the classic run's messages are shown.
    PageMessages messages;
    const StudyInput input = table ? StudyInput::Table(*table) : StudyInput::DataText(bytes);
    Study study = RunStudy(input, options.study, StudySinks{nullptr, &messages, &control});
    if (study.cancelled) return 2;
    if (study.readFailure) return Failed(last, "read", MessageText(*study.readFailure));
    if (!study.analysis) return Failed(last, "read", "");
    if (study.analysis->weightsRefused) return Failed(last, "weights", *study.analysis->weightsRefused);

    Json notes{{"messages", messages.shown}, {"overview", OverviewRows(*study.analysis)},
               {"view", PageView(*study.analysis).Make()}};
    if (study.readHint) notes["hint"] = MessageText(*study.readHint);
    if (study.classicSkipped) notes["classic_skipped"] = ReasonJson(*study.classicSkipped);
    last.outputs[kMessages] = notes.dump();
    last.made[kMessages] = true;
    last.analysis = std::move(study.analysis);
    last.bytes = bytes;
    last.table = std::move(table);
    return 0;
}

// Makes a download of the last study, once: 0 when it is there (the report may be empty where
// the classic run wrote none), 1 when there is no study.
EMSCRIPTEN_KEEPALIVE int32_t ratemark_make(int32_t which) {
    LastStudy& last = Last();
    if (!last.analysis || which < 0 || which >= kOutputCount) return 1;
    if (last.made[which]) return 0;
    if (which == kJson || which == kCsv) {
        std::ostringstream out;
        if (which == kJson) {
            WriteAnalysisJson(*last.analysis, out);
        } else {
            WriteAnalysisCsv(*last.analysis, out);
        }
        last.outputs[which] = std::move(out).str();
    } else if (which == kReport) {
        // The classic run alone, as `ratemark-cli --report -` runs it on the same input.
        MemoryReport report;
        StudyOptions classicOnly;
        classicOnly.analysis = false;
        const StudyInput input = last.table ? StudyInput::Table(*last.table) : StudyInput::DataText(last.bytes);
        const Study study = RunStudy(input, classicOnly, StudySinks{&report, nullptr, nullptr});
        if (study.classic && study.classic->reportWritten) last.outputs[kReport] = report.Text();
    }
    last.made[which] = true;
    return 0;
}

EMSCRIPTEN_KEEPALIVE const char* ratemark_output(int32_t which) {
    return which >= 0 && which < kOutputCount ? Last().outputs[which].data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int32_t ratemark_output_size(int32_t which) {
    return which >= 0 && which < kOutputCount ? static_cast<int32_t>(Last().outputs[which].size()) : 0;
}

// The figures' labels in both languages, for the heat map's choice and the pair's figures.
EMSCRIPTEN_KEEPALIVE const char* ratemark_catalogue() {
    static const std::string text = [] {
        Json pair = Json::array();
        for (const PairFigureEntry& entry : PairFigureCatalogue()) {
            pair.push_back({{"id", entry.id}, {"label", Bilingual(entry.german, entry.english)},
                            {"overview", entry.inOverview}});
        }
        Json coder = Json::array();
        for (const CoderFigureEntry& entry : CoderFigureCatalogue()) {
            coder.push_back({{"id", entry.id}, {"label", Bilingual(entry.german, entry.english)}});
        }
        return Json{{"pair", pair}, {"coder", coder}}.dump();
    }();
    return text.c_str();
}

}  // extern "C"

}  // namespace ratemark::web
