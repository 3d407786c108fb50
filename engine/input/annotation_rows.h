#pragma once
// Annotation exports (Label Studio, doccano, Prodigy) as long tables: one row per unit and
// coder with the label given. One label per unit and coder: several are refused by name, as
// codes of several labels (multi-label) have no agreement measure here yet.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "input/json_line_record.h"
#include "input/table_reader.h"

namespace ratemark {

struct Annotation {
    std::string unit;
    std::string coder;
    std::string code;  // a label, a number as text, or empty for "not coded"
    int64_t line = 0;  // the record it came from, as Place names it
};

class AnnotationRows : public TableRows {
public:
    bool Next(CsvRecord& row) final;
    std::optional<TableError> Fault() const final { return fault_; }
    bool PlacesColumns() const final { return false; }

protected:
    // The next annotation; false at the end, or with fault_ set.
    virtual bool NextAnnotation(Annotation& annotation) = 0;

    void Fail(TableFault kind, int64_t line, std::string value, const std::string& what);
    // Nothing, one label, or the fault naming the unit and its labels.
    bool OneLabel(const std::vector<std::string>& labels, const Annotation& where, std::string& code);

    std::optional<TableError> fault_;

private:
    bool headerGiven_ = false;
};

// JSON Lines: one record a line, each giving any number of annotations; faults name the line.
class JsonLineRows : public AnnotationRows {
public:
    // `wanted`: the members a record is read for.
    JsonLineRows(std::string_view text, std::vector<std::string_view> wanted);
    std::string Place(int64_t line, int32_t column) const override;

protected:
    // The annotations of one record into `out`; false with fault_ set.
    virtual bool FromRecord(const JsonLineRecord& record, int64_t line, std::vector<Annotation>& out) = 0;

private:
    bool NextAnnotation(Annotation& annotation) final;

    std::string_view text_;
    std::vector<std::string_view> wanted_;
    JsonLineRecord record_;
    size_t position_ = 0;
    int64_t line_ = 0;
    std::vector<Annotation> pending_;
    size_t nextPending_ = 0;
};

// Reads the rows as a long table (unit, coder, code) under the caller's limits, words and code book.
TableReading ReadAnnotations(AnnotationRows& rows, const TableOptions& options);

// A JSON value as a cell: text as it is, numbers as codes write them, true/false as 1/0,
// null as empty (not coded). Arrays and objects give nullopt.
std::optional<std::string> CellText(const nlohmann::json& value);

// "Die Datei ist kein gültiges JSON: Zeile 3, Zeichen 7: ..." for the parse error at `byte`.
std::string JsonFault(std::string_view text, size_t byte, std::string_view where);

}  // namespace ratemark
