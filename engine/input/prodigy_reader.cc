#include "input/prodigy_reader.h"

#include <nlohmann/json.hpp>

#include "input/annotation_rows.h"

namespace ratemark {
namespace {

using nlohmann::json;

const json* Member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::string TextOf(const json* value) {
    if (value == nullptr) return "";
    return CellText(*value).value_or("");
}

class ProdigyRows : public JsonLineRows {
public:
    using JsonLineRows::JsonLineRows;

protected:
    bool FromRecord(const json& record, int64_t line, std::vector<Annotation>& out) override {
        const std::string answer = TextOf(Member(record, "answer"));
        if (answer == "ignore") return true;
        Annotation annotation;
        annotation.line = line;
        annotation.unit = TextOf(Member(record, "_input_hash"));
        if (annotation.unit.empty()) {
            Fail(TableFault::kEmptyUnit, line, "", "Einheit fehlt (kein \"_input_hash\")");
            return false;
        }
        annotation.coder = TextOf(Member(record, "_annotator_id"));
        if (annotation.coder.empty()) annotation.coder = TextOf(Member(record, "_session_id"));
        if (annotation.coder.empty()) {
            Fail(TableFault::kEmptyCoderName, line, "", "Codierer fehlt (kein \"_annotator_id\" oder \"_session_id\")");
            return false;
        }

        const json* options = Member(record, "options");
        if (options != nullptr && options->is_array()) {
            if (answer != "accept") return true;  // a rejected choice task names no option
            std::vector<std::string> labels;
            if (const json* accepted = Member(record, "accept"); accepted && accepted->is_array()) {
                for (const json& id : *accepted) {
                    if (auto text = CellText(id); text && !text->empty()) labels.push_back(std::move(*text));
                }
            }
            if (!OneLabel(labels, annotation, annotation.code)) return false;
        } else {
            if (answer != "accept" && answer != "reject") {
                Fail(TableFault::kNotInteger, line, answer, "Antwort " + QuotedValue(answer) +
                                                                " ist weder accept, reject noch ignore");
                return false;
            }
            if (const std::string label = TextOf(Member(record, "label")); !label.empty()) {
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
