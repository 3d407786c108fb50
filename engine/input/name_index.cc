/*
 * Gives each distinct name a number by open addressing: the hash picks a slot, and the search
 * steps on until it finds the name or an empty slot. Growing keeps free slots available, without
 * which that search might not end.
 */
#include "input/name_index.h"

#include <functional>

namespace ratemark {
namespace {

constexpr uint64_t kLowHalf = 0xFFFFFFFFULL;

uint64_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

std::pair<int32_t, bool> NameIndex::Insert(std::string_view name) {
    // At most half full: short probe runs.
    if ((names_.size() + 1) * 2 > slots_.size()) Grow();
    const uint64_t hash = HashOf(name);
    const uint64_t tag = hash & ~kLowHalf;
    // The slot count is a power of two, 64 and then doubled, so the mask replaces a division.
    const size_t mask = slots_.size() - 1;
    for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = slots_[slot];
        if (entry == 0) {
            const auto index = static_cast<int32_t>(names_.size());
            names_.emplace_back(name);
            // The + 1 keeps the entry of name 0 from being 0, which marks an empty slot, when the
            // tag is 0.
            slots_[slot] = tag | (static_cast<uint64_t>(index) + 1);
            return {index, true};
        }
        if ((entry & ~kLowHalf) != tag) continue;
        const auto index = static_cast<int32_t>((entry & kLowHalf) - 1);
        if (names_[static_cast<size_t>(index)] == name) return {index, false};
    }
}

void NameIndex::Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (const uint64_t entry : old) {
        if (entry == 0) continue;
        const std::string& name = names_[static_cast<size_t>((entry & kLowHalf) - 1)];
        // The names are known to differ, so the first empty slot will do without comparing them.
        size_t slot = static_cast<size_t>(HashOf(name)) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

std::vector<std::string> NameIndex::TakeNames() {
    slots_.clear();
    return std::move(names_);
}

}  // namespace ratemark
