// The one order of the pairs of coders: the walk, the count and the position agree.
#include <gtest/gtest.h>

#include <vector>

#include "pair_index.h"

namespace ratemark {
namespace {

TEST(PairIndex, WalkCountAndPositionAgreeForEveryNumberOfCoders) {
    for (int32_t coders = 0; coders <= 7; ++coders) {
        SCOPED_TRACE(coders);
        std::vector<CoderPair> walked;
        for (const CoderPair pair : AllPairs(coders)) walked.push_back(pair);
        ASSERT_EQ(static_cast<int64_t>(walked.size()), PairCount(coders));
        EXPECT_EQ(AllPairs(coders).size(), PairCount(coders));
        for (size_t i = 0; i < walked.size(); ++i) {
            const CoderPair pair = walked[i];
            ASSERT_LT(pair.first, pair.second);
            ASSERT_LT(pair.second, coders);
            EXPECT_EQ(IndexOf(coders, pair.first, pair.second), static_cast<int64_t>(i));
            EXPECT_EQ(IndexOf(coders, pair.second, pair.first), static_cast<int64_t>(i));
            if (i > 0) {  // (0,1), (0,2), …, (1,2), …: first coder, then second, ascending
                const CoderPair before = walked[i - 1];
                EXPECT_TRUE(before.first < pair.first ||
                            (before.first == pair.first && before.second < pair.second));
            }
        }
    }
}

TEST(PairIndex, LastPairOfManyCodersIsTheLastPosition) {
    // 50 coders, the classic limit, and a study far beyond it
    for (const int64_t coders : {int64_t{50}, int64_t{100000}}) {
        EXPECT_EQ(IndexOf(coders, coders - 2, coders - 1), PairCount(coders) - 1);
        EXPECT_EQ(IndexOf(coders, 1, 2), coders - 1);
    }
    EXPECT_EQ(PairCount(100000), int64_t{4999950000});
}

}  // namespace
}  // namespace ratemark
