#include "input/name_index.h"

#include <bit>
#include <functional>

namespace ratemark {
namespace {

constexpr uint64_t kLowHalf = 0xFFFFFFFFULL;

// A name's hash, its top half only: it picks the slot and tells most names apart, and a slot
// keeps it, so that growing the table never reads a name again.
uint64_t TagOf(std::string_view name) {
    const uint64_t hash = std::hash<std::string_view>{}(name);
    return (hash ^ (hash << 32)) & ~kLowHalf;
}

size_t SlotOf(uint64_t tag, size_t mask) { return static_cast<size_t>(tag >> 32) & mask; }

}  // namespace

std::pair<int32_t, bool> NameIndex::Insert(std::string_view name) {
    // At most half full: short probe runs.
    if ((names_.size() + 1) * 2 > slots_.size()) Grow(names_.size() + 1);
    const uint64_t tag = TagOf(name);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = SlotOf(tag, mask);; slot = (slot + 1) & mask) {
        const uint64_t entry = slots_[slot];
        if (entry == 0) {
            const auto index = static_cast<int32_t>(names_.size());
            names_.emplace_back(name);
            slots_[slot] = tag | (static_cast<uint64_t>(index) + 1);
            return {index, true};
        }
        if ((entry & ~kLowHalf) != tag) continue;
        const auto index = static_cast<int32_t>((entry & kLowHalf) - 1);
        if (names_[static_cast<size_t>(index)] == name) return {index, false};
    }
}

void NameIndex::Reserve(size_t names) {
    names_.reserve(names);
    if (names * 2 > slots_.size()) Grow(names);
}

void NameIndex::Grow(size_t names) {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, std::bit_ceil(names * 2)), 0);
    const size_t mask = slots_.size() - 1;
    for (const uint64_t entry : old) {
        if (entry == 0) continue;
        size_t slot = SlotOf(entry & ~kLowHalf, mask);
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

std::vector<std::string> NameIndex::TakeNames() {
    slots_.clear();
    return std::move(names_);
}

}  // namespace ratemark
