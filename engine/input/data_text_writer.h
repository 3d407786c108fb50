#pragma once
// A study written as a data text: the coder names on the first line, then one line of codes
// per unit, 999 where a coder did not code it, and the categories' labels below where the
// study has them. What an import puts into the editor.
#include <optional>
#include <string>

#include "ratings.h"

namespace ratemark {

struct DataTextWriting {
    std::string utf8;                  // the data text, when there is no error
    std::optional<std::string> error;  // German: what the data text cannot hold
};

// The data text takes a name as a word that does not begin with a digit, and its first code
// as a word that does: a name that is empty, holds white space or begins with a digit, and a
// negative first code, cannot be written.
DataTextWriting WriteDataText(const Ratings& ratings);

}  // namespace ratemark
