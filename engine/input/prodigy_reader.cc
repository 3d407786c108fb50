/*
 * Turns the lines of a JSONL annotation export into annotations of unit, coder and code.
 * ReadProdigy wraps the bytes in a ProdigyRows and passes it to ReadAnnotations; FromRecord maps
 * one record to at most one annotation. Its result true covers both a line taken and a line passed
 * over, while false stops at a line that cannot be used.
 */
#include "input/prodigy_reader.h"

#include "input/annotation_rows.h"

namespace ratemark {
namespace {

// A missing member and one without a scalar value both give empty text, so callers test for empty
// alone.
std::string TextOf(const JsonMember* member) {
    return member != nullptr && member->scalar ? *member->scalar : "";
}

class ProdigyRows : public JsonLineRows {
public:
    explicit ProdigyRows(std::string_view text)
        : JsonLineRows(text, {"_input_hash", "_annotator_id", "_session_id", "answer", "options", "accept", "label"}) {}

protected:
    bool FromRecord(const JsonLineRecord& record, int64_t line, std::vector<Annotation>& out) override {
        const std::string answer = TextOf(record.Find("answer"));
        // Checked before unit and coder, so an ignored line may lack both without a fault.
        if (answer == "ignore") return true;
        Annotation annotation;
        annotation.line = line;
        annotation.unit = TextOf(record.Find("_input_hash"));
        if (annotation.unit.empty()) {
            Fail(TableFault::kEmptyUnit, line, "", "Einheit fehlt (kein \"_input_hash\")");
            return false;
        }
        annotation.coder = TextOf(record.Find("_annotator_id"));
        if (annotation.coder.empty()) annotation.coder = TextOf(record.Find("_session_id"));
        if (annotation.coder.empty()) {
            Fail(TableFault::kEmptyCoderName, line, "", "Codierer fehlt (kein \"_annotator_id\" oder \"_session_id\")");
            return false;
        }

        const JsonMember* options = record.Find("options");
        // The options array, not the answer, tells a choice task from a binary one.
        if (options != nullptr && options->isArray) {
            if (answer != "accept") return true;  // a rejected choice task names no option
            std::vector<std::string> labels;
            if (const JsonMember* accepted = record.Find("accept")) {
                for (const std::string& id : accepted->list) {
                    if (!id.empty()) labels.push_back(id);
                }
            }
            // Without accepted ids the list arrives here empty; OneLabel decides about none or
            // several.
            if (!OneLabel(labels, annotation, annotation.code)) return false;
        } else {
            if (answer != "accept" && answer != "reject") {
                Fail(TableFault::kNotInteger, line, answer, "Antwort " + QuotedValue(answer) +
                                                                " ist weder accept, reject noch ignore");
                return false;
            }
            if (const std::string label = TextOf(record.Find("label")); !label.empty()) {
                // Hash 12 with label SPORT becomes unit "12 SPORT", so one input asked about two
                // labels gives two units.
                annotation.unit += " " + label;
            }
            annotation.code = answer;
        }
        out.push_back(std::move(annotation));
        return true;
    }
};

}  // namespace

TableReading ReadProdigy(std::string_view bytes, const TableOptions& options) {
    ProdigyRows rows(bytes);
    return ReadAnnotations(rows, options);
}

}  // namespace ratemark
