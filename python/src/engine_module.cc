// ratemark._engine: the engine behind the Python package. Arrays arrive as numpy arrays and
// become Ratings here, in one pass; the study runs without the interpreter's lock.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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

namespace py = pybind11;
using namespace ratemark;
using namespace ratemark::bindings;

namespace {

using Source = std::shared_ptr<StudySource>;

// One finished study as Python sees it. It keeps the source next to the computed figures because
// the classic report is made from the source on request, not from the record. Shared ownership
// keeps that source alive after Python has dropped its own Source object.
class Result {
public:
    Result(Source source, ComputedStudy computed) : source_(std::move(source)), computed_(std::move(computed)) {}

    const agreement::AnalysisRecord& Record() const { return computed_.record; }
    const std::optional<std::string>& Hint() const { return computed_.hint; }

    // Written on the first call and kept; no method here changes the record afterwards, so the
    // text cannot go stale. The binding holds the interpreter's lock during the call, which keeps
    // two threads from filling json_ together.
    const std::string& Json() {
        if (!json_) json_ = AnalysisJson(computed_.record);
        return *json_;
    }
    // Made afresh on each call. It leaves the Result's members unchanged, json_ included, so the
    // binding can release the lock around it.
    std::string Report() const { return ClassicReport(*source_); }

private:
    Source source_;
    ComputedStudy computed_;
    std::optional<std::string> json_;
};

CodeRules RulesOf(std::optional<int64_t> missing) { return CodeRules{missing}; }

// A view of numpy's memory, not a copy, so the array must outlive it; the caller has already
// checked for two dimensions and the matching type. numpy counts strides in bytes, the matrix in
// elements: 100 × 3 float64 values in row order have strides of 24 and 8 bytes, hence 3 and 1. The
// signed cast of sizeof keeps the negative strides of a reversed array negative.
template <typename Value>
CodeMatrix<Value> MatrixOf(const py::array& values) {
    return {static_cast<const Value*>(values.data()), values.shape(0), values.shape(1),
            values.strides(0) / static_cast<py::ssize_t>(sizeof(Value)),
            values.strides(1) / static_cast<py::ssize_t>(sizeof(Value))};
}

// Compares by identity, not equivalence. numpy keeps one object for each native built-in type,
// while a byte-swapped float64 has another and is refused, so the casts in MatrixOf and SpanOf
// read values of the right layout.
bool Holds(const py::array& values, const py::dtype& type) { return values.dtype().is(type); }

// values: 2-D, units × coders, float64 (NaN: not coded) or int64, any strides.
// unitIds: one per unit, or none where the data name no units.
Source RatingsWide(const py::array& values, std::vector<std::string> coderNames, std::vector<std::string> unitIds,
                   std::optional<int64_t> missing) {
    // Has to come before MatrixOf, which reads the shape and stride of a second dimension.
    if (values.ndim() != 2) throw InputError("a matrix of codes has two dimensions");
    auto source = std::make_shared<StudySource>();
    if (Holds(values, py::dtype::of<double>())) {
        source->table = RatingsFromWide(MatrixOf<double>(values), std::move(coderNames), std::move(unitIds),
                                        RulesOf(missing));
    } else if (Holds(values, py::dtype::of<int64_t>())) {
        source->table = RatingsFromWide(MatrixOf<int64_t>(values), std::move(coderNames), std::move(unitIds),
                                        RulesOf(missing));
    } else {
        throw InputError("codes must be float64 or int64 here");
    }
    return source;
}

using Indexes = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;

// Ignores strides, so the array must be contiguous. Index arrays are made so by the flags of their
// type; RatingsLong checks the codes itself. The span borrows the array's memory.
template <typename Value>
std::span<const Value> SpanOf(const py::array& values) {
    return {static_cast<const Value*>(values.data()), static_cast<size_t>(values.size())};
}

// units, coders: indexes from 0 in order of first appearance, -1 for none; codes 1-D.
Source RatingsLong(const Indexes& units, const Indexes& coders, const py::array& codes, int64_t unitCount,
                   std::vector<std::string> coderNames, std::vector<std::string> unitIds,
                   std::optional<int64_t> missing) {
    // A stepped slice such as codes[::2] is refused here, because its span would run over the
    // skipped elements.
    if (codes.ndim() != 1 || !(codes.flags() & py::array::c_style)) {
        throw InputError("the code column must be a contiguous 1-D array");
    }
    // Units and coders arrive as int64, converted by pybind11 where necessary, so only the type of
    // the codes has to be told apart below.
    const std::span<const int64_t> unitSpan = SpanOf<int64_t>(units);
    const std::span<const int64_t> coderSpan = SpanOf<int64_t>(coders);
    auto source = std::make_shared<StudySource>();
    if (Holds(codes, py::dtype::of<double>())) {
        source->table = RatingsFromLong(LongColumns<int64_t, double>{unitSpan, coderSpan, SpanOf<double>(codes), unitCount},
                                        std::move(coderNames), std::move(unitIds), RulesOf(missing));
    } else if (Holds(codes, py::dtype::of<int64_t>())) {
        source->table = RatingsFromLong(LongColumns<int64_t, int64_t>{unitSpan, coderSpan, SpanOf<int64_t>(codes), unitCount},
                                        std::move(coderNames), std::move(unitIds), RulesOf(missing));
    } else {
        throw InputError("codes must be float64 or int64 here");
    }
    return source;
}

Source FromFile(const py::bytes& bytes, const std::string& path, std::optional<std::string> unit,
                std::optional<std::string> coder, std::optional<std::string> code, std::optional<std::string> sheet,
                std::optional<std::string> codeBook) {
    // The bytes are copied while the lock is still held, because no Python object may be touched
    // once it is released. The lock comes back when the function is left, by an exception too, so
    // the error can then be turned into a Python one.
    std::string text = bytes;
    py::gil_scoped_release unlocked;
    return std::make_shared<StudySource>(
        SourceFromFile(std::move(text), path, LongTableColumns{std::move(unit), std::move(coder), std::move(code)},
                       TableFileChoice{std::move(sheet), std::move(codeBook)}));
}

Source FromDataText(const py::bytes& bytes) {
    auto source = std::make_shared<StudySource>();
    // Stores the bytes without reading or checking them; the table is not set here.
    source->dataText = bytes;
    return source;
}

std::unique_ptr<Result> Run(const Source& source, const std::string& metric, int64_t bootstrap, uint64_t seed,
                            double confidence, std::vector<std::string> weights,
                            std::optional<std::string> weightMatrix) {
    const agreement::AnalysisOptions options =
        OptionsOf({metric, bootstrap, seed, confidence, std::move(weights), std::move(weightMatrix)});
    // The try block encloses the release of the lock. When Interrupted arrives in the handler,
    // unwinding has already taken the lock back, and error_already_set can fetch the exception
    // that the signal handler left pending.
    try {
        py::gil_scoped_release unlocked;
        // Ctrl-C sets Python's signal flag; its handler raises KeyboardInterrupt here.
        return std::make_unique<Result>(source, ComputeInterruptibly(*source, options, [] {
            // The computation runs without the lock, so each poll takes it for the moment of the
            // check. A nonzero result means a Python handler raised. Python runs signal handlers
            // on its main thread only, so a study started from another thread gets 0 here.
            const py::gil_scoped_acquire locked;
            return PyErr_CheckSignals() != 0;
        }));
    } catch (const Interrupted&) {
        throw py::error_already_set();
    }
}

py::list Texts(const std::vector<std::string>& values) {
    py::list list(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // An empty text stands for a missing value, so a text column cannot hand an empty str to
        // Python.
        if (values[i].empty()) {
            list[i] = py::none();
        } else {
            list[i] = py::str(values[i]);
        }
    }
    return list;
}

// Counts as int64, or as pandas' nullable Int64 where some are missing (NaN).
py::object WholeNumbers(const std::vector<double>& numbers) {
    const auto size = static_cast<py::ssize_t>(numbers.size());
    // int64 has no missing value, so a single NaN moves the whole column to Int64: 3 and NaN
    // become 3 and <NA>. pandas is imported on this path only.
    if (std::any_of(numbers.begin(), numbers.end(), [](double n) { return std::isnan(n); })) {
        return py::module_::import("pandas").attr("array")(py::array_t<double>(size, numbers.data()), "Int64");
    }
    py::array_t<int64_t> counts(size);
    auto out = counts.mutable_unchecked<1>();
    // No NaN gets this far, which matters because converting one to an integer is undefined. A
    // fractional part would be cut off, so the column must really hold whole numbers.
    for (py::ssize_t i = 0; i < size; ++i) out(i) = static_cast<int64_t>(numbers[static_cast<size_t>(i)]);
    return counts;
}

// The columns of a tidy table, in order, for a pandas DataFrame: numbers as float64 (counts
// as integers), texts as str or None.
py::dict Columns(const TidyTable& table) {
    // A Python dict keeps insertion order, which carries the order of the table's columns over to
    // the DataFrame.
    py::dict columns;
    for (const TidyColumn& column : table.columns) {
        if (!column.numeric) {
            columns[py::str(column.name)] = Texts(column.texts);
        } else if (column.whole) {
            columns[py::str(column.name)] = WholeNumbers(column.numbers);
        } else {
            // With no owner given, pybind11 copies the numbers. The arrays therefore outlive the
            // table, which the bindings below build as a temporary.
            columns[py::str(column.name)] =
                py::array_t<double>(static_cast<py::ssize_t>(column.numbers.size()), column.numbers.data());
        }
    }
    return columns;
}

// Both branches are made py::object because the conditional operator needs a common type.
py::object Optional(const std::optional<double>& value) {
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

// What the disagreement tables' rows add up to: alpha's D_o and D_e under the metric.
py::dict DisagreementTotals(const agreement::AnalysisRecord& record) {
    py::dict totals;
    totals["metric"] = std::string(agreement::MetricName(record.study.unitDisagreement.metric));
    totals["observed"] = Optional(record.study.unitDisagreement.observed);
    totals["expected"] = Optional(record.study.unitDisagreement.expected);
    return totals;
}

// Hands Python the engine's own lists of accepted column names, so both sides recognise the same
// ones.
py::dict UsualColumnNames() {
    const auto names = [](const auto& list) {
        py::list out;
        // The size is passed along because a string_view need not end in a null character.
        for (const std::string_view name : list) out.append(py::str(name.data(), name.size()));
        return out;
    };
    py::dict usual;
    usual["unit"] = names(kUnitColumnNames);
    usual["coder"] = names(kCoderColumnNames);
    usual["code"] = names(kCodeColumnNames);
    return usual;
}

}  // namespace

PYBIND11_MODULE(_engine, module) {
    module.doc() = "The Ratemark engine: ratings from arrays or files, one study, its figures.";
    // Turns InputError into ValueError. Any other exception leaves the translator again, and
    // pybind11 then offers it to the translators registered before this one.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const InputError& error) {
            PyErr_SetString(PyExc_ValueError, error.what());
        }
    });

    // No constructor is bound, so Python gets a Source from the functions below. The shared_ptr
    // holder lets a Result share it. units is -1 for a source without a table.
    py::class_<StudySource, std::shared_ptr<StudySource>>(module, "Source")
        .def_property_readonly("units", [](const StudySource& s) { return s.table ? s.table->unitCount : -1; });

    py::class_<Result>(module, "Result")
        .def("json", &Result::Json)
        .def("report", [](const Result& result) {
            // The report is plain C++ work, so other Python threads may run meanwhile. The lock is
            // back before pybind11 turns the returned string into a str.
            py::gil_scoped_release unlocked;
            return result.Report();
        })
        .def("methods", [](const Result& r, const std::string& language, const std::string& format) {
            return MethodsParagraph(r.Record(), language, format);
        }, py::arg("language"), py::arg("format"))
        .def_property_readonly("hint", &Result::Hint)
        .def_property_readonly("coder_names", [](const Result& r) { return r.Record().coderNames; })
        .def_property_readonly("units", [](const Result& r) { return r.Record().study.units; })
        .def_property_readonly("pairable_units", [](const Result& r) { return r.Record().study.pairableUnits; })
        .def_property_readonly("metric", [](const Result& r) { return std::string(agreement::MetricName(r.Record().metric)); })
        .def("tables", [](const Result& r) {
            // One call builds all three tables. The category and unit tables are left out and
            // computed when their own methods are called.
            const TidyTables tables = TidyTablesOf(r.Record());
            py::dict all;
            all["study"] = Columns(tables.study);
            all["pair"] = Columns(tables.pairs);
            all["coder"] = Columns(tables.coders);
            return all;
        })
        .def("category_table", [](const Result& r) { return Columns(CategoryTable(r.Record())); })
        .def("unit_table", [](const Result& r) { return Columns(UnitTable(r.Record())); })
        .def("disagreement_totals", [](const Result& r) { return DisagreementTotals(r.Record()); });

    // The arguments of these functions have no defaults, so the Python side passes each one, with
    // None for an absent optional.
    module.def("ratings_wide", &RatingsWide, py::arg("values"), py::arg("coder_names"), py::arg("unit_ids"),
               py::arg("missing"));
    module.def("ratings_long", &RatingsLong, py::arg("units"), py::arg("coders"), py::arg("codes"),
               py::arg("unit_count"), py::arg("coder_names"), py::arg("unit_ids"), py::arg("missing"));
    module.def("read_file", &FromFile, py::arg("data"), py::arg("path"), py::arg("unit"), py::arg("coder"),
               py::arg("code"), py::arg("sheet"), py::arg("code_book"));
    module.def("data_text", &FromDataText, py::arg("data"));
    // The keyword names and their order must match the parameters of Run, since pybind11 pairs
    // them by position.
    module.def("run", &Run, py::arg("source"), py::arg("metric"), py::arg("bootstrap"), py::arg("seed"),
               py::arg("confidence"), py::arg("weights"), py::arg("weight_matrix"));
    module.def("usual_column_names", &UsualColumnNames);
}
