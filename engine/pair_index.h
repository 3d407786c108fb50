#pragma once
// The pairs of coders in the one order every part of a study lists them: (0,1), (0,2), …,
// (0,k−1), (1,2), …, (k−2,k−1). The report walks them in this order, the analysis stores
// them in it, and a pair's figures are found by its position.
#include <cstdint>
#include <utility>

namespace ratemark {

struct CoderPair {
    int32_t first = 0;   // the lower coder index
    int32_t second = 0;  // the higher one
    bool operator==(const CoderPair&) const = default;
};

// How many pairs `coders` coders make.
constexpr int64_t PairCount(int64_t coders) { return coders < 2 ? 0 : coders * (coders - 1) / 2; }

// The position of the pair of coders a and b (in either order, a != b) among `coders` coders.
constexpr int64_t IndexOf(int64_t coders, int64_t a, int64_t b) {
    if (a > b) std::swap(a, b);
    // the pairs of every lower first coder come before, then this coder's pairs up to b
    return a * (2 * coders - a - 1) / 2 + (b - a - 1);
}

// Every pair of `coders` coders, in order: `for (const CoderPair pair : AllPairs(k))`.
class AllPairs {
public:
    class Iterator {
    public:
        Iterator(CoderPair pair, int32_t coders) : pair_(pair), coders_(coders) {}
        CoderPair operator*() const { return pair_; }
        Iterator& operator++() {
            if (++pair_.second == coders_) pair_ = {pair_.first + 1, pair_.first + 2};
            return *this;
        }
        bool operator==(const Iterator& other) const { return pair_ == other.pair_; }

    private:
        CoderPair pair_;
        int32_t coders_;
    };

    explicit AllPairs(int32_t coders) : coders_(coders) {}
    // After the last pair (k−2, k−1) comes (k−1, k); fewer than two coders have no first pair.
    Iterator begin() const { return coders_ < 2 ? end() : Iterator({0, 1}, coders_); }
    Iterator end() const { return Iterator({coders_ - 1, coders_}, coders_); }
    int64_t size() const { return PairCount(coders_); }

private:
    int32_t coders_;
};

}  // namespace ratemark
