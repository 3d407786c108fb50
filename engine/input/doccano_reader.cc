/*
 * Turns lines of JSON into annotations of unit, coder and code, and hands them to ReadAnnotations
 * through a row source. FromRecord takes the unit first, then chooses between a list of pairs and
 * a single coder with labels on the record itself. Both ways share CoderOf and LabelsOf for
 * gathering and OneLabel for the final code. CoderOf and LabelsOf report a fault before they
 * return false, and the false is passed straight up.
 */
#include "input/doccano_reader.h"

#include <algorithm>

#include "input/annotation_rows.h"

namespace ratemark {
namespace {

// Tried in this order, so a record with both "user" and "username" takes its coder from "user"; an
// empty or non-scalar value moves on to the next key.
constexpr std::string_view kCoderKeys[] = {"user", "username", "annotator", "annotator_id", "user_id"};

class DoccanoRows : public JsonLineRows {
public:
    // A key looked up on the record has to be in this list, since ReadJsonLine drops the others.
    // The keys inside pairs are not filtered.
    explicit DoccanoRows(std::string_view text)
        : JsonLineRows(text, {"id", "example_id", "label", "annotations", "user", "username", "annotator",
                              "annotator_id", "user_id"}) {}

protected:
    bool FromRecord(const JsonLineRecord& record, int64_t line, std::vector<Annotation>& out) override {
        Annotation annotation;
        annotation.line = line;
        const JsonMember* id = record.Find("id");
        if (id == nullptr) id = record.Find("example_id");
        if (id == nullptr || !id->scalar || id->scalar->empty()) {
            Fail(TableFault::kEmptyUnit, line, "", "Einheit fehlt (kein \"id\")");
            return false;
        }
        annotation.unit = *id->scalar;

        // The list wins over a label on the record itself. An empty list gives no annotation and
        // is no fault.
        if (const JsonMember* annotations = record.Find("annotations"); annotations && annotations->isArray) {
            return FromPairs(*annotations, annotation, out);
        }
        if (!CoderOf(record.members, annotation)) return false;
        std::vector<std::string> labels;
        if (!LabelsOf(record.Find("label"), annotation, labels)) return false;
        if (!OneLabel(labels, annotation, annotation.code)) return false;
        out.push_back(std::move(annotation));
        return true;
    }

private:
    bool CoderOf(const std::vector<JsonMember>& object, Annotation& annotation) {
        for (const std::string_view key : kCoderKeys) {
            if (const JsonMember* value = FindIn(object, key); value && value->scalar && !value->scalar->empty()) {
                annotation.coder = *value->scalar;
                return true;
            }
        }
        Fail(TableFault::kEmptyCoderName, annotation.line, "",
             "Codierer fehlt (gesucht: user, username, annotator, annotator_id, user_id)");
        return false;
    }

    bool LabelsOf(const JsonMember* label, const Annotation& annotation, std::vector<std::string>& labels) {
        // A missing label is no fault here; the empty list of labels goes on to OneLabel.
        if (label == nullptr) return true;
        if (label->nested || !label->objects.empty()) {
            Fail(TableFault::kNotInteger, annotation.line, annotation.unit,
                 "Spannen-Labels ([Anfang, Ende, Label]) sind keine Codes je Einheit; nur "
                 "Textklassifikation wird gelesen");
            return false;
        }
        if (label->scalar && !label->scalar->empty()) labels.push_back(*label->scalar);
        for (const std::string& text : label->list) {
            if (!text.empty()) labels.push_back(text);
        }
        return true;
    }

    // {"annotations": [{"label": 2, "user": 1}, ...]}: several coders on one line.
    bool FromPairs(const JsonMember& annotations, const Annotation& unit, std::vector<Annotation>& out) {
        // Labels are pooled per coder before OneLabel sees them: the pairs (2, user 1), (3, user
        // 2), (5, user 1) give coder 1 the labels 2 and 5 and coder 2 the label 3. A vector keeps
        // the coders in the order of their first pair.
        std::vector<std::pair<std::string, std::vector<std::string>>> byCoder;
        for (const std::vector<JsonMember>& pair : annotations.objects) {
            Annotation annotation = unit;
            if (!CoderOf(pair, annotation)) return false;
            std::vector<std::string> labels;
            if (!LabelsOf(FindIn(pair, "label"), annotation, labels)) return false;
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
