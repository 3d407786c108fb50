/*
 * Parses the whole export into one document and walks it as a stream of annotations for
 * ReadAnnotations. Two counters hold the position, the task and the next annotation in it, and
 * each call of NextAnnotation goes on from there. It skips what gives no code and fills unit,
 * coder and code from the rest. The end of the tasks returns false just as a fault does, but a
 * damaged task or a missing coder is reported through Fail first.
 */
#include "input/label_studio_reader.h"

#include <nlohmann/json.hpp>

#include "input/annotation_rows.h"

namespace ratemark {
namespace {

using nlohmann::json;

// Null covers both an absent key and a value that is no object, so lookups can be chained on input
// of any shape.
const json* Member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

class LabelStudioRows : public AnnotationRows {
public:
    explicit LabelStudioRows(const json& tasks) : tasks_(tasks) {}

    std::string Place(int64_t line, int32_t) const override {
        if (line <= 0 || static_cast<size_t>(line) > tasks_.size()) return "";
        std::string place = "Aufgabe " + std::to_string(line);
        if (const json* id = Member(tasks_[static_cast<size_t>(line) - 1], "id")) {
            if (const auto text = CellText(*id)) place += " (id " + *text + ")";
        }
        return place;
    }

protected:
    bool NextAnnotation(Annotation& annotation) override {
        while (task_ < tasks_.size()) {
            const json& task = tasks_[task_];
            const auto line = static_cast<int64_t>(task_) + 1;
            const json* annotations = Member(task, "annotations");
            if (annotations == nullptr) annotations = Member(task, "completions");  // older exports
            // A task without either key passes here and is skipped below; a key that holds
            // something other than a list is a fault.
            if (!task.is_object() || (annotations != nullptr && !annotations->is_array())) {
                Fail(TableFault::kDamagedFile, line, "", "keine Aufgabe mit einer Liste von Annotationen");
                return false;
            }
            if (annotations == nullptr || next_ >= annotations->size()) {
                ++task_;
                next_ = 0;
                continue;
            }
            // Advanced before the tests, so that a skipped annotation is not met again.
            const json& one = (*annotations)[next_++];
            if (const json* cancelled = Member(one, "was_cancelled"); cancelled && cancelled->is_boolean() &&
                                                                         cancelled->get<bool>()) {
                continue;
            }
            annotation.line = line;
            annotation.unit = UnitOf(task, line);
            if (!CoderOf(one, annotation)) return false;
            if (!CodeOf(one, annotation)) return false;
            if (annotation.code.empty()) continue;  // an annotation of spans or text gives no code
            return true;
        }
        return false;
    }

private:
    // Without a usable id the task's number stands in, so the third task becomes unit "3".
    static std::string UnitOf(const json& task, int64_t line) {
        if (const json* id = Member(task, "id")) {
            if (auto text = CellText(*id); text && !text->empty()) return *text;
        }
        return std::to_string(line);
    }

    bool CoderOf(const json& one, Annotation& annotation) {
        const json* by = Member(one, "completed_by");
        if (by != nullptr && by->is_object()) {
            // The first key present is taken, so an e-mail goes before a user name and that before
            // the number. A completed_by that is no object is used as it is.
            for (const char* key : {"email", "username", "id"}) {
                if (const json* value = Member(*by, key)) {
                    by = value;
                    break;
                }
            }
        }
        const auto text = by ? CellText(*by) : std::nullopt;
        if (!text || text->empty()) {
            Fail(TableFault::kEmptyCoderName, annotation.line, "",
                 "eine Annotation ohne completed_by: der Codierer fehlt");
            return false;
        }
        annotation.coder = *text;
        return true;
    }

    // Gathers labels over all results, so a choice in one and a rating in another both reach
    // OneLabel. Where there are none, OneLabel gets an empty list.
    bool CodeOf(const json& one, Annotation& annotation) {
        std::vector<std::string> labels;
        const json* results = Member(one, "result");
        if (results != nullptr && results->is_array()) {
            for (const json& result : *results) {
                const json* value = Member(result, "value");
                if (value == nullptr) continue;
                if (const json* choices = Member(*value, "choices"); choices && choices->is_array()) {
                    for (const json& choice : *choices) {
                        if (auto text = CellText(choice)) labels.push_back(std::move(*text));
                    }
                }
                for (const char* key : {"rating", "number"}) {
                    if (const json* number = Member(*value, key)) {
                        if (auto text = CellText(*number)) labels.push_back(std::move(*text));
                    }
                }
            }
        }
        return OneLabel(labels, annotation, annotation.code);
    }

    // Held by reference: the document has to outlive the rows.
    const json& tasks_;
    size_t task_ = 0;
    size_t next_ = 0;
};

}  // namespace

TableReading ReadLabelStudio(std::string_view bytes, const TableOptions& options) {
    // Dropped before parsing, so the parser's byte position and the text given to JsonFault count
    // from the same start.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    json tasks;
    try {
        tasks = json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error& error) {
        return FailedReading(TableFault::kDamagedFile, JsonFault(bytes, error.byte, ""));
    } catch (const json::exception&) {
        // The one other fault of parsing: a number beyond what a double holds (1e999).
        return FailedReading(TableFault::kDamagedFile,
                             "Die Datei ist kein lesbares JSON: eine Zahl liegt au\u00DFerhalb des Darstellbaren");
    }
    if (!tasks.is_array()) {
        return FailedReading(TableFault::kDamagedFile,
                             "Die Datei ist kein Label-Studio-Export: erwartet wird eine Liste von Aufgaben "
                             "(Export im Format JSON)");
    }
    LabelStudioRows rows(tasks);
    return ReadAnnotations(rows, options);
}

}  // namespace ratemark
