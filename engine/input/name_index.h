#pragma once
// Names numbered in the order they first appear, found again by hash: the units and coders of
// a long table, millions of them, in one flat table instead of a node per name.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ratemark {

class NameIndex {
public:
    // The number of `name`, and whether it is new (then it is the next number).
    std::pair<int32_t, bool> Insert(std::string_view name);
    const std::string& Name(int32_t index) const { return names_[static_cast<size_t>(index)]; }
    size_t size() const { return names_.size(); }
    // The names in number order; the index is empty afterwards.
    std::vector<std::string> TakeNames();

private:
    void Grow();

    std::vector<std::string> names_;
    // 0 for an empty slot, otherwise the name's hash in the high half and its number + 1 in
    // the low half: most mismatches are settled without touching the name.
    std::vector<uint64_t> slots_;
};

}  // namespace ratemark
