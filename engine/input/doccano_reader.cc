#include "input/doccano_reader.h"

#include <nlohmann/json.hpp>

#include "input/annotation_rows.h"

namespace ratemark {
namespace {

using nlohmann::json;

constexpr const char* kCoderKeys[] = {"user", "username", "annotator", "annotator_id", "user_id"};

const json* Member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

class DoccanoRows : public JsonLineRows {
public:
    using JsonLineRows::JsonLineRows;

protected:
    bool FromRecord(const json& record, int64_t line, std::vector<Annotation>& out) override {
        Annotation annotation;
        annotation.line = line;
        const json* id = Member(record, "id");
        if (id == nullptr) id = Member(record, "example_id");
        const auto unit = id ? CellText(*id) : std::nullopt;
        if (!unit || unit->empty()) {
            Fail(TableFault::kEmptyUnit, line, "", "Einheit fehlt (kein \"id\")");
            return false;
        }
        annotation.unit = *unit;

        if (const json* annotations = Member(record, "annotations"); annotations && annotations->is_array()) {
            return FromPairs(*annotations, annotation, out);
        }
        if (!CoderOf(record, annotation)) return false;
        std::vector<std::string> labels;
        if (!LabelsOf(Member(record, "label"), annotation, labels)) return false;
        if (!OneLabel(labels, annotation, annotation.code)) return false;
        out.push_back(std::move(annotation));
        return true;
    }

private:
    bool CoderOf(const json& object, Annotation& annotation) {
        for (const char* key : kCoderKeys) {
            if (const json* value = Member(object, key)) {
                if (auto text = CellText(*value); text && !text->empty()) {
                    annotation.coder = std::move(*text);
                    return true;
                }
            }
        }
        Fail(TableFault::kEmptyCoderName, annotation.line, "",
             "Codierer fehlt (gesucht: user, username, annotator, annotator_id, user_id)");
        return false;
    }

    bool LabelsOf(const json* label, const Annotation& annotation, std::vector<std::string>& labels) {
        if (label == nullptr) return true;
        const auto add = [&](const json& value) {
            auto text = CellText(value);
            if (!text) {
                Fail(TableFault::kNotInteger, annotation.line, annotation.unit,
                     "Spannen-Labels ([Anfang, Ende, Label]) sind keine Codes je Einheit; nur "
                     "Textklassifikation wird gelesen");
                return false;
            }
            if (!text->empty()) labels.push_back(std::move(*text));
            return true;
        };
        if (!label->is_array()) return add(*label);
        for (const json& value : *label) {
            if (!add(value)) return false;
        }
        return true;
    }

    // {"annotations": [{"label": 2, "user": 1}, ...]}: several coders on one line.
    bool FromPairs(const json& annotations, const Annotation& unit, std::vector<Annotation>& out) {
        std::vector<std::pair<std::string, std::vector<std::string>>> byCoder;
        for (const json& pair : annotations) {
            Annotation annotation = unit;
            if (!CoderOf(pair, annotation)) return false;
            std::vector<std::string> labels;
            if (!LabelsOf(Member(pair, "label"), annotation, labels)) return false;
            auto found = std::find_if(byCoder.begin(), byCoder.end(),
                                      [&](const auto& entry) { return entry.first == annotation.coder; });
            if (found == byCoder.end()) {
                byCoder.emplace_back(annotation.coder, std::move(labels));
            } else {
                found->second.insert(found->second.end(), labels.begin(), labels.end());
            }
        }
        for (auto& [coder, labels] : byCoder) {
            Annotation annotation = unit;
            annotation.coder = coder;
            if (!OneLabel(labels, annotation, annotation.code)) return false;
            out.push_back(std::move(annotation));
        }
        return true;
    }
};

}  // namespace

TableReading ReadDoccano(std::string_view bytes, const TableOptions& options) {
    DoccanoRows rows(bytes);
    return ReadAnnotations(rows, options);
}

}  // namespace ratemark
