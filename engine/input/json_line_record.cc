/*
 * Fills a record from one line of JSON while the parser runs, without building a document. The
 * parser reports keys, values and brackets in text order, and the handler counts the open brackets
 * to tell where a value belongs. A key of the outer object decides whether what follows is kept,
 * and kept values go to the last member added. The caller's record is cleared first, so one record
 * can serve line after line.
 */
#include "input/json_line_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "input/code_cell.h"

namespace ratemark {
namespace {

using nlohmann::json;

class FlatSax : public nlohmann::json_sax<json> {
public:
    FlatSax(const std::vector<std::string_view>& wanted, JsonLineRecord& record) : wanted_(wanted), record_(record) {}

    bool null() override { return Scalar(""); }
    bool boolean(bool value) override { return Scalar(value ? "1" : "0"); }
    bool number_integer(number_integer_t value) override { return Scalar(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Scalar(std::to_string(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Scalar(CodeTextOf(value)); }
    bool string(string_t& value) override { return Scalar(std::move(value)); }
    bool binary(binary_t&) override { return true; }

    bool start_object(std::size_t) override {
        ++depth_;
        if (depth_ == 1) topIsObject = true;
        // Depth 1 is the record, 2 a member's array, 3 an object in it. The array test keeps out
        // an object that sits inside a plain object.
        if (depth_ == 3 && Current() && Current()->isArray) Current()->objects.emplace_back();
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        if (depth_ == 2 && Current()) Current()->isArray = true;
        if (depth_ == 3 && Current()) Current()->nested = true;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& key) override {
        if (depth_ == 1) {
            // Set anew at each outer key, so the value of an unwanted member, however deep, is
            // passed over until the next one.
            current_ = std::find(wanted_.begin(), wanted_.end(), key) != wanted_.end();
            if (current_) record_.members.push_back({std::move(key), std::nullopt, {}, {}, false, false});
        } else if (depth_ == 3) {
            innerKey_ = std::move(key);
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        errorByte = position;
        return false;
    }

    bool topIsObject = false;
    size_t errorByte = 0;

private:
    // Looked up anew for each event, because adding a member can move the vector's elements.
    JsonMember* Current() { return current_ && !record_.members.empty() ? &record_.members.back() : nullptr; }

    // In {"annotations": [{"label": 2, "user": 1}]} the 2 arrives at depth 3 and becomes the
    // member "label" of the last object; in {"label": ["a", "b"]} both texts arrive at depth 2 and
    // join the list.
    bool Scalar(std::string value) {
        JsonMember* member = Current();
        if (member == nullptr) return true;
        if (depth_ == 1) {
            member->scalar = std::move(value);
        } else if (depth_ == 2 && member->isArray) {
            member->list.push_back(std::move(value));
        } else if (depth_ == 3 && !member->objects.empty()) {
            member->objects.back().push_back({innerKey_, std::move(value), {}, {}, false, false});
        }
        return true;
    }

    const std::vector<std::string_view>& wanted_;
    JsonLineRecord& record_;
    int depth_ = 0;
    bool current_ = false;
    std::string innerKey_;
};

}  // namespace

const JsonMember* JsonLineRecord::Find(std::string_view key) const { return FindIn(members, key); }

const JsonMember* FindIn(const std::vector<JsonMember>& object, std::string_view key) {
    for (const JsonMember& member : object) {
        // With a repeated key the first one counts.
        if (member.key == key) return &member;
    }
    return nullptr;
}

JsonLineReading ReadJsonLine(std::string_view line, const std::vector<std::string_view>& wanted,
                             JsonLineRecord& record) {
    record.members.clear();
    FlatSax sax(wanted, record);
    const bool parsed = json::sax_parse(line.data(), line.data() + line.size(), &sax);
    JsonLineReading reading;
    // A line such as 5 parses but has no outer object, which is reported apart from a syntax
    // fault.
    reading.ok = parsed && sax.topIsObject;
    reading.notAnObject = parsed && !sax.topIsObject;
    reading.errorByte = sax.errorByte;
    return reading;
}

}  // namespace ratemark
