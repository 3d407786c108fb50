#pragma once
// One record of a JSON Lines export, read by events rather than into a document: a million
// lines parse in half the time, and what a reader needs is flat: the record's scalar members,
// its lists of scalars, and its lists of small objects (doccano's {"label", "user"} pairs).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ratemark {

struct JsonMember {
    std::string key;
    std::optional<std::string> scalar;             // text; numbers as codes write them; null ""
    std::vector<std::string> list;                 // an array's scalars
    std::vector<std::vector<JsonMember>> objects;  // an array's objects, their scalars only
    bool nested = false;                           // an array holds arrays ([start, end, label])
    bool isArray = false;
};

struct JsonLineRecord {
    std::vector<JsonMember> members;

    const JsonMember* Find(std::string_view key) const;
};

struct JsonLineReading {
    bool ok = false;
    size_t errorByte = 0;  // as nlohmann counts: the byte after the fault, from 1
    bool notAnObject = false;
};

// Keeps only the members named in `wanted`; long texts beside them cost no copy.
JsonLineReading ReadJsonLine(std::string_view line, const std::vector<std::string_view>& wanted,
                             JsonLineRecord& record);

// Finds `key` among the scalar members of one of doccano's pair objects.
const JsonMember* FindIn(const std::vector<JsonMember>& object, std::string_view key);

}  // namespace ratemark
