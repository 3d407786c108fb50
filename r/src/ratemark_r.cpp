// The engine behind the R package: vectors and matrices become Ratings here in one pass, the
// study runs through the engine's one entry point, and the figures come back as columns.
// Every C++ exception ends in Rcpp's wrapper as an R error; none reaches R itself.
#include <Rcpp.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "disagreement_tables.h"
#include "input/table_reader.h"
#include "input_error.h"
#include "interruptible_run.h"
#include "ratings_from_arrays.h"
#include "study_call.h"
#include "tidy_tables.h"

using namespace ratemark;
using namespace ratemark::bindings;

namespace {

std::vector<std::string> Texts(const Rcpp::CharacterVector& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (R_xlen_t i = 0; i < values.size(); ++i) texts.emplace_back(Rcpp::as<std::string>(values[i]));
    return texts;
}

CodeRules RulesOf(const Rcpp::Nullable<Rcpp::NumericVector>& missing) {
    CodeRules rules;
    if (missing.isNotNull()) rules.missing = static_cast<int64_t>(Rcpp::NumericVector(missing)[0]);
    return rules;
}

agreement::AnalysisOptions OptionsFrom(const Rcpp::List& values) {
    const double bootstrap = Rcpp::as<double>(values["bootstrap"]);
    const double seed = Rcpp::as<double>(values["seed"]);
    if (!(bootstrap >= 0) || std::trunc(bootstrap) != bootstrap) {
        throw InputError("bootstrap must be 0 (none) or a whole number of replicates");
    }
    if (!(seed >= 0) || std::trunc(seed) != seed || seed >= 18446744073709551616.0) {
        throw InputError("seed must be a whole number from 0 to 2^64 - 1");
    }
    OptionValues options;
    options.metric = Rcpp::as<std::string>(values["metric"]);
    // Far beyond the engine's bound the engine still gives the message, not an overflow here.
    options.bootstrap = bootstrap > 4e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(bootstrap);
    options.seed = static_cast<uint64_t>(seed);
    options.confidence = Rcpp::as<double>(values["confidence"]);
    options.weights = Texts(Rcpp::as<Rcpp::CharacterVector>(values["weights"]));
    if (values.containsElementNamed("weight_matrix") && !Rf_isNull(values["weight_matrix"])) {
        options.weightMatrix = Rcpp::as<std::string>(values["weight_matrix"]);
    }
    return OptionsOf(options);
}

Rcpp::CharacterVector Strings(const std::vector<std::string>& values, bool emptyIsNa) {
    Rcpp::CharacterVector strings(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (emptyIsNa && values[i].empty()) {
            strings[i] = NA_STRING;
        } else {
            strings[i] = Rcpp::String(values[i], CE_UTF8);
        }
    }
    return strings;
}

// The columns of a tidy table for a data.frame: numbers as doubles (counts as integers),
// texts as strings; NA where a figure has no value.
Rcpp::List Columns(const TidyTable& table) {
    Rcpp::List columns;
    for (const TidyColumn& column : table.columns) {
        if (!column.numeric) {
            columns.push_back(Strings(column.texts, column.name != "coder" && column.name != "other_coder"), column.name);
        } else if (column.whole) {
            Rcpp::IntegerVector counts(column.numbers.size());
            for (size_t i = 0; i < column.numbers.size(); ++i) {
                const double n = column.numbers[i];
                counts[i] = std::isnan(n) || n > std::numeric_limits<int32_t>::max() ? NA_INTEGER : static_cast<int>(n);
            }
            columns.push_back(counts, column.name);
        } else {
            Rcpp::NumericVector numbers(column.numbers.size());
            for (size_t i = 0; i < column.numbers.size(); ++i) {
                numbers[i] = std::isnan(column.numbers[i]) ? NA_REAL : column.numbers[i];
            }
            columns.push_back(numbers, column.name);
        }
    }
    return columns;
}

// A computed study as R keeps it: the engine's record, and its input for the classic report.
struct KeptStudy {
    StudySource source;
    ComputedStudy computed;
};
using KeptPointer = Rcpp::XPtr<KeptStudy>;

void CheckInterrupt(void*) { R_CheckUserInterrupt(); }

// R's interrupt (Esc, Ctrl-C) is seen on R's own thread; R_ToplevelExec keeps its jump out of
// the C++ frames.
bool UserInterrupted() { return R_ToplevelExec(CheckInterrupt, nullptr) == FALSE; }

Rcpp::List Computed(StudySource source, const agreement::AnalysisOptions& options) {
    auto kept = std::make_unique<KeptStudy>();
    kept->source = std::move(source);
    try {
        kept->computed = ComputeInterruptibly(kept->source, options, UserInterrupted);
    } catch (const Interrupted&) {
        // Rcpp's wrapper turns this into R's own interrupt.
        throw Rcpp::internal::InterruptedException();
    }
    const agreement::AnalysisRecord& record = kept->computed.record;
    const TidyTables tables = TidyTablesOf(record);
    Rcpp::List result;
    result.push_back(Columns(tables.study), "study");
    result.push_back(Columns(tables.pairs), "pairs");
    result.push_back(Columns(tables.coders), "coders");
    result.push_back(Strings(record.coderNames, false), "coder_names");
    result.push_back(static_cast<double>(record.study.units), "unit_count");
    result.push_back(std::string(agreement::MetricName(record.metric)), "metric");
    if (kept->computed.hint) {
        result.push_back(Rcpp::String(*kept->computed.hint, CE_UTF8), "hint");
    }
    result.push_back(KeptPointer(kept.release(), true), "engine");
    return result;
}

const KeptStudy& KeptOf(SEXP engine) {
    if (TYPEOF(engine) != EXTPTRSXP || R_ExternalPtrAddr(engine) == nullptr) {
        throw InputError("this study was saved and loaded again: the engine's part of it is not kept; "
                         "compute it again with agree()");
    }
    return *KeptPointer(engine);
}

Rcpp::NumericVector OptionalNumber(const std::optional<double>& value) {
    return Rcpp::NumericVector::create(value ? *value : NA_REAL);
}

template <typename Value>
StudySource WideSource(const Value* data, int64_t rows, int64_t columns, bool ratersInRows,
                       const Rcpp::CharacterVector& coderNames, const Rcpp::CharacterVector& unitIds,
                       const CodeRules& rules) {
    // R matrices are column-major: element (row, column) at row + column * rows.
    const CodeMatrix<Value> matrix = ratersInRows ? CodeMatrix<Value>{data, columns, rows, rows, 1}
                                                  : CodeMatrix<Value>{data, rows, columns, 1, rows};
    return {RatingsFromWide(matrix, Texts(coderNames), Texts(unitIds), rules), {}};
}

}  // namespace

// The command line's --format json, byte for byte.
// [[Rcpp::export(rng = false)]]
Rcpp::String study_json(SEXP engine) { return Rcpp::String(AnalysisJson(KeptOf(engine).computed.record), CE_UTF8); }

// The classic report, as the command line writes it into RATEMARK_OUT.txt.
// [[Rcpp::export(rng = false)]]
Rcpp::String study_report(SEXP engine) { return Rcpp::String(ClassicReport(KeptOf(engine).source), CE_UTF8); }

// The methods paragraph of --methods LANGUAGE --methods-format FORMAT.
// [[Rcpp::export(rng = false)]]
Rcpp::String study_methods(SEXP engine, std::string language, std::string format) {
    return Rcpp::String(MethodsParagraph(KeptOf(engine).computed.record, language, format), CE_UTF8);
}

// kind: "categories" or "units"; the columns with what they add up to (D_o, D_e).
// [[Rcpp::export(rng = false)]]
Rcpp::List study_disagreement(SEXP engine, std::string kind) {
    const agreement::AnalysisRecord& record = KeptOf(engine).computed.record;
    const agreement::UnitDisagreements& units = record.study.unitDisagreement;
    return Rcpp::List::create(
        Rcpp::Named("columns") = Columns(kind == "units" ? UnitTable(record) : CategoryTable(record)),
        Rcpp::Named("metric") = std::string(agreement::MetricName(units.metric)),
        Rcpp::Named("observed") = OptionalNumber(units.observed),
        Rcpp::Named("expected") = OptionalNumber(units.expected));
}

// values: an integer or double matrix; raters_in_rows: one row per coder; unit_ids: one per
// unit, or none where the data name no units.
// [[Rcpp::export(rng = false)]]
Rcpp::List study_from_matrix(SEXP values, bool raters_in_rows, Rcpp::CharacterVector coder_names,
                             Rcpp::CharacterVector unit_ids, Rcpp::Nullable<Rcpp::NumericVector> missing,
                             Rcpp::List options_list) {
    const agreement::AnalysisOptions options = OptionsFrom(options_list);
    const Rcpp::IntegerVector dimensions = Rf_getAttrib(values, R_DimSymbol);
    if (dimensions.size() != 2) throw InputError("a matrix of codes has two dimensions");
    const int64_t rows = dimensions[0];
    const int64_t columns = dimensions[1];
    const CodeRules rules = RulesOf(missing);
    if (TYPEOF(values) == INTSXP) {
        return Computed(WideSource(INTEGER(values), rows, columns, raters_in_rows, coder_names, unit_ids, rules),
                        options);
    }
    if (TYPEOF(values) == REALSXP) {
        return Computed(WideSource(REAL(values), rows, columns, raters_in_rows, coder_names, unit_ids, rules),
                        options);
    }
    throw InputError("codes must be numbers");
}

// units, coders: indexes from 0 in order of first appearance, NA where a row names none.
// [[Rcpp::export(rng = false)]]
Rcpp::List study_from_long(Rcpp::IntegerVector units, Rcpp::IntegerVector coders, SEXP codes, double unit_count,
                           Rcpp::CharacterVector coder_names, Rcpp::CharacterVector unit_ids,
                           Rcpp::Nullable<Rcpp::NumericVector> missing, Rcpp::List options_list) {
    const agreement::AnalysisOptions options = OptionsFrom(options_list);
    const std::span<const int32_t> unitSpan(INTEGER(units), static_cast<size_t>(units.size()));
    const std::span<const int32_t> coderSpan(INTEGER(coders), static_cast<size_t>(coders.size()));
    const auto count = static_cast<size_t>(Rf_xlength(codes));
    const CodeRules rules = RulesOf(missing);
    StudySource source;
    if (TYPEOF(codes) == INTSXP) {
        const LongColumns<int32_t, int32_t> columns{unitSpan, coderSpan, {INTEGER(codes), count},
                                                    static_cast<int64_t>(unit_count)};
        source.table = RatingsFromLong(columns, Texts(coder_names), Texts(unit_ids), rules);
    } else if (TYPEOF(codes) == REALSXP) {
        const LongColumns<int32_t, double> columns{unitSpan, coderSpan, {REAL(codes), count},
                                                   static_cast<int64_t>(unit_count)};
        source.table = RatingsFromLong(columns, Texts(coder_names), Texts(unit_ids), rules);
    } else {
        throw InputError("codes must be numbers");
    }
    return Computed(std::move(source), options);
}

// A file's bytes as the command line reads them, with its --sheet and --code-book.
// [[Rcpp::export(rng = false)]]
Rcpp::List study_from_file(Rcpp::RawVector bytes, std::string path, Rcpp::Nullable<Rcpp::CharacterVector> unit,
                           Rcpp::Nullable<Rcpp::CharacterVector> coder, Rcpp::Nullable<Rcpp::CharacterVector> code,
                           Rcpp::Nullable<Rcpp::CharacterVector> sheet,
                           Rcpp::Nullable<Rcpp::CharacterVector> code_book, Rcpp::List options_list) {
    const agreement::AnalysisOptions options = OptionsFrom(options_list);
    const auto text = [](const Rcpp::Nullable<Rcpp::CharacterVector>& value) -> std::optional<std::string> {
        if (value.isNull()) return std::nullopt;
        return Rcpp::as<std::string>(Rcpp::CharacterVector(value)[0]);
    };
    std::string content(reinterpret_cast<const char*>(RAW(bytes)), static_cast<size_t>(bytes.size()));
    return Computed(SourceFromFile(std::move(content), path, LongTableColumns{text(unit), text(coder), text(code)},
                                   TableFileChoice{text(sheet), text(code_book)}),
                    options);
}

// The names a long table's columns are found by, in the order they are looked for.
// [[Rcpp::export(rng = false)]]
Rcpp::List usual_column_names() {
    const auto names = [](const auto& list) {
        Rcpp::CharacterVector out;
        for (const std::string_view name : list) out.push_back(std::string(name));
        return out;
    };
    return Rcpp::List::create(Rcpp::Named("unit") = names(kUnitColumnNames),
                              Rcpp::Named("coder") = names(kCoderColumnNames),
                              Rcpp::Named("code") = names(kCodeColumnNames));
}
