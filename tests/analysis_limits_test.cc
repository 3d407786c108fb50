// The bounds of what a user may ask of the analysis, and what the machine gives it: the
// options' bounds, the CPUs worth a thread, and the memory left for a large allocation.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "agreement/analysis.h"
#include "agreement/analysis_limits.h"
#include "agreement/available_memory.h"
#include "agreement/cgroup_files.h"
#include "agreement/distributions.h"
#include "agreement/usable_cpus.h"

namespace ratemark::agreement {
namespace {

namespace fs = std::filesystem;

struct OptionsCase {
    const char* name;
    int64_t replicates;
    double confidence;
    const char* message;  // nullptr: accepted
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class AnalysisOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(AnalysisOptionsTest, RefusesWhatTheAnalysisCannotTake) {
    const OptionsCase& c = GetParam();
    const auto message = CheckAnalysisOptions(c.replicates, c.confidence);
    if (c.message == nullptr) {
        EXPECT_FALSE(message) << *message;
    } else {
        ASSERT_TRUE(message);
        EXPECT_EQ(*message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, AnalysisOptionsTest,
    ::testing::Values(
        OptionsCase{"Defaults", 10000, 0.95, nullptr},
        OptionsCase{"NoBootstrap", 0, 0.95, nullptr},
        OptionsCase{"LargestBootstrapAndConfidence", 10'000'000, 0.999999, nullptr},
        OptionsCase{"SmallestConfidence", 1, 0.000001, nullptr},
        OptionsCase{"NegativeReplicates", -1, 0.95,
                    "the number of bootstrap replicates must be between 0 and 10000000, not -1"},
        OptionsCase{"OneReplicateTooMany", 10'000'001, 0.95,
                    "the number of bootstrap replicates must be between 0 and 10000000, not 10000001"},
        OptionsCase{"LargestInteger", std::numeric_limits<int64_t>::max(), 0.95,
                    "the number of bootstrap replicates must be between 0 and 10000000, not 9223372036854775807"},
        // the normal quantile of (1 + c) / 2 = 1 − 2^−53 overflows
        OptionsCase{"SixteenNines", 0, 0.9999999999999999, "the confidence must be between 0.000001 and 0.999999, not 0.9999999999999999"},
        // (1 + c) / 2 is 0.5 exactly: an interval of width 0
        OptionsCase{"TinyConfidence", 0, 1e-17, "the confidence must be between 0.000001 and 0.999999, not 1e-17"},
        OptionsCase{"Zero", 0, 0.0, "the confidence must be between 0.000001 and 0.999999, not 0"},
        OptionsCase{"One", 0, 1.0, "the confidence must be between 0.000001 and 0.999999, not 1"},
        OptionsCase{"Percent", 0, 95.0, "the confidence must be between 0.000001 and 0.999999, not 95"},
        OptionsCase{"NotANumber", 0, std::nan(""), "the confidence must be between 0.000001 and 0.999999, not nan"},
        OptionsCase{"Infinite", 0, -HUGE_VAL, "the confidence must be between 0.000001 and 0.999999, not -inf"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Every accepted confidence gives finite critical values, for one degree of freedom too.
TEST(AnalysisLimits, AcceptedConfidencesGiveFiniteCriticalValues) {
    for (const double confidence : {kMinConfidence, 0.5, 0.95, 0.999999, kMaxConfidence}) {
        ASSERT_FALSE(CheckAnalysisOptions(0, confidence));
        CriticalValues critical(confidence);
        EXPECT_TRUE(std::isfinite(critical.Normal())) << confidence;
        EXPECT_GT(critical.Normal(), 0.0) << confidence;
        for (const int64_t n : {int64_t{2}, int64_t{3}, int64_t{1'000'000}}) {
            EXPECT_TRUE(std::isfinite(critical.StudentT(n))) << confidence << ", n = " << n;
        }
    }
    EXPECT_NEAR(CriticalValues(0.999999).Normal(), 4.891638, 1e-6);
    // what the upper bound keeps out
    EXPECT_ANY_THROW(CriticalValues(0.9999999999999999));
}

// A cgroup tree as the kernel shows it, in a temporary folder.
class CgroupTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = (fs::temp_directory_path() / "ratemark-cgroup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        root_ = folder;
        fs::create_directories(root_ / "user.slice" / "run.scope");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const fs::path& relative, std::string_view text) {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    fs::path root_;
};

TEST_F(CgroupTreeTest, FoldersRunFromTheProcessesOwnToTheRoot) {
    EXPECT_EQ(CgroupFolders(root_, "0::/user.slice/run.scope\n"),
              (std::vector<fs::path>{root_ / "user.slice/run.scope", root_ / "user.slice", root_}));
    EXPECT_EQ(CgroupFolders(root_, "0::/\n"), std::vector<fs::path>{root_});
    // a hybrid system's v1 lines hold no v2 path
    EXPECT_EQ(CgroupFolders(root_, "4:memory:/a\n1:cpu:/\n0::/b\n"), (std::vector<fs::path>{root_ / "b", root_}));
    EXPECT_TRUE(CgroupFolders(root_, "4:memory:/a\n1:cpu:/\n").empty());
    // outside the cgroup namespace's root: only the root's limit is in sight
    EXPECT_EQ(CgroupFolders(root_, "0::/../../system.slice\n"), std::vector<fs::path>{root_});
}

TEST(UsableCpus, CpuMaxLines) {
    EXPECT_EQ(CpuMaxLimit("max 100000\n"), std::nullopt);
    EXPECT_EQ(CpuMaxLimit("200000 100000\n"), 2);
    EXPECT_EQ(CpuMaxLimit("150000 100000\n"), 2);  // a part CPU is used too
    EXPECT_EQ(CpuMaxLimit("50000 100000"), 1);
    EXPECT_EQ(CpuMaxLimit("1000 1000000"), 1);
    EXPECT_EQ(CpuMaxLimit(""), std::nullopt);
    EXPECT_EQ(CpuMaxLimit("0 100000"), std::nullopt);
    EXPECT_EQ(CpuMaxLimit("abc 100000"), std::nullopt);
    EXPECT_EQ(CpuMaxLimit("100000 0"), std::nullopt);
}

// The tightest quota on the way to the root counts, wherever it is set.
TEST_F(CgroupTreeTest, LowestCpuQuotaOfTheCgroupAndItsAncestors) {
    const std::string_view own = "0::/user.slice/run.scope\n";
    EXPECT_EQ(CgroupCpuLimit(root_, own), std::nullopt);  // no cpu.max anywhere
    Write("user.slice/run.scope/cpu.max", "max 100000\n");
    EXPECT_EQ(CgroupCpuLimit(root_, own), std::nullopt);
    Write("user.slice/cpu.max", "300000 100000\n");
    EXPECT_EQ(CgroupCpuLimit(root_, own), 3);
    Write("user.slice/run.scope/cpu.max", "150000 100000\n");
    EXPECT_EQ(CgroupCpuLimit(root_, own), 2);
}

// Under an affinity mask of one CPU, one thread is all that is worth starting.
TEST(UsableCpus, FollowTheAffinityMask) {
    cpu_set_t previous;
    ASSERT_EQ(::sched_getaffinity(0, sizeof previous, &previous), 0);
    const int32_t all = UsableCpuCount();
    EXPECT_GE(all, 1);
    EXPECT_LE(all, CPU_COUNT(&previous));

    int first = 0;
    while (!CPU_ISSET(first, &previous)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const int32_t underMask = UsableCpuCount();
    ::sched_setaffinity(0, sizeof previous, &previous);
    EXPECT_EQ(underMask, 1);
}

TEST(AvailableMemory, MemAvailableOfMeminfo) {
    EXPECT_EQ(MemAvailable("MemTotal:       32000000 kB\nMemFree:  100 kB\nMemAvailable:   23674292 kB\nBuffers: 1 kB\n"),
              uint64_t{23674292} * 1024);
    EXPECT_EQ(MemAvailable("MemTotal: 1 kB\n"), std::nullopt);  // kernels before 3.14
    EXPECT_EQ(MemAvailable("MemAvailable: lots\n"), std::nullopt);
    EXPECT_EQ(MemAvailable("MemAvailable: 99999999999999999999 kB\n"), std::nullopt);
}

TEST_F(CgroupTreeTest, LeastMemoryLeftOfTheCgroupAndItsAncestors) {
    const std::string_view own = "0::/user.slice/run.scope\n";
    EXPECT_EQ(CgroupMemoryLeft(root_, own), std::nullopt);
    Write("user.slice/run.scope/memory.max", "max\n");
    Write("user.slice/run.scope/memory.current", "1000\n");
    EXPECT_EQ(CgroupMemoryLeft(root_, own), std::nullopt);
    Write("user.slice/memory.max", "1048576\n");
    Write("user.slice/memory.current", "48576\n");
    EXPECT_EQ(CgroupMemoryLeft(root_, own), 1000000u);
    Write("user.slice/memory.current", "2000000\n");  // over its limit: nothing left
    EXPECT_EQ(CgroupMemoryLeft(root_, own), 0u);
}

TEST(AvailableMemory, RefusesWhatDoesNotFitNamingBothSizes) {
    const uint64_t gibibyte = uint64_t{1} << 30;
    EXPECT_EQ(RefuseIfTooLarge(gibibyte * 9 / 4, "the bootstrap of 100000000 replicates", gibibyte * 3 / 2),
              "the bootstrap of 100000000 replicates needs 2.2 GiB of memory, but only 1.5 GiB are available");
    EXPECT_EQ(RefuseIfTooLarge(gibibyte, "the bootstrap", gibibyte), std::nullopt);
    EXPECT_EQ(RefuseIfTooLarge(gibibyte, "the bootstrap", std::nullopt), std::nullopt);  // cannot tell
    EXPECT_EQ(SizeText(0), "0 bytes");
    EXPECT_EQ(SizeText(1023), "1023 bytes");
    EXPECT_EQ(SizeText(1536), "1.5 KiB");
    EXPECT_EQ(SizeText(std::numeric_limits<uint64_t>::max()), "16384.0 PiB");
    // this machine has less than all the bytes there are
    if (AvailableMemory()) {
        EXPECT_TRUE(RefuseIfTooLarge(std::numeric_limits<uint64_t>::max(), "everything"));
        EXPECT_FALSE(RefuseIfTooLarge(1, "one byte"));
    }
}

// A wide table: every coder coded every unit.
AnalysisShape Wide(int64_t units, int64_t coders, size_t weightSchemes = 0) {
    return {.codedCells = units * coders, .coders = coders, .largestUnit = coders, .weightSchemes = weightSchemes};
}

// Thousands of coders make millions of pairs: refused with the counts and both sizes before
// anything is allocated where the pairs are certain to be kept; a study the classic report
// takes fits in a few megabytes.
TEST(AnalysisMemory, RefusesMillionsOfPairsBeforeAllocatingThem) {
    const uint64_t gibibyte = uint64_t{1} << 30;
    EXPECT_LT(LeastAnalysisMemory(Wide(999, 50, 8)), uint64_t{16} << 20);
    EXPECT_FALSE(CheckAnalysisMemory(Wide(999, 50, 8), gibibyte));
    EXPECT_FALSE(CheckAnalysisMemory(Wide(3, 10000), std::nullopt));  // cannot tell

    const auto refused = CheckAnalysisMemory(Wide(3, 10000), gibibyte);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "not_enough_memory");
    const std::string needed = SizeText(LeastAnalysisMemory(Wide(3, 10000)));
    EXPECT_EQ(refused->english, "the analysis of 10000 coders and 49995000 pairs needs " + needed +
                                    " of memory, but only 1.0 GiB are available");
    EXPECT_EQ(refused->german, "Die Analyse von 10000 Codierern und 49995000 Paaren braucht " + needed +
                                   " Arbeitsspeicher, verf\u00FCgbar sind nur 1.0 GiB");
    // weights add a block to every held pair; codes a position each
    EXPECT_GT(LeastAnalysisMemory(Wide(3, 10000, 2)), LeastAnalysisMemory(Wide(3, 10000)));
    EXPECT_EQ(LeastAnalysisMemory(Wide(1'000'000, 1)), uint64_t{4'000'000});
    // 2^31 coders and as many units: the sum saturates, it does not wrap to a small size
    const int64_t most = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(LeastAnalysisMemory(Wide(most, most, 8)), std::numeric_limits<uint64_t>::max());
    EXPECT_TRUE(CheckAnalysisMemory(Wide(most, most, 8), std::numeric_limits<uint64_t>::max() - 1));
}

// A crowd: 10,000 coders, each unit coded by three. Pairs written as they are computed keep a
// table only where they share a unit, and the default choice (shared by ten units) is certain
// to keep none: 10^7 codes fit where the pairs' figures held at once would not.
TEST(AnalysisMemory, CrowdsArePricedByThePairsTheyShare) {
    const uint64_t gibibyte = uint64_t{1} << 30;
    AnalysisShape crowd{.codedCells = 10'000'000, .coders = 10'000, .largestUnit = 3, .pairsHeld = false,
                        .everyPair = false};
    EXPECT_LT(LeastAnalysisMemory(crowd), uint64_t{50'000'000});
    EXPECT_FALSE(CheckAnalysisMemory(crowd, gibibyte));
    crowd.everyPair = true;  // the tables of the three pairs of the largest unit
    EXPECT_EQ(LeastAnalysisMemory(crowd), uint64_t{40'000'000} + 3 * (sizeof(CoderPair) + sizeof(size_t) + sizeof(TableCell)));
    crowd.pairsHeld = true;  // every pair's figures until written: refused
    EXPECT_TRUE(CheckAnalysisMemory(crowd, gibibyte));

    // ten thousand coders of three units each: 50 million pairs to tally, refused before counting
    EXPECT_FALSE(CheckAnalysisWork(crowd));
    crowd.codePairs = 10'000'000;  // three codes to each of 3.3 million units
    EXPECT_FALSE(CheckAnalysisWork(crowd));
    AnalysisShape wall = Wide(3, 10'000);
    wall.codePairs = 3 * uint64_t{49'995'000};
    const auto refused = CheckAnalysisWork(wall);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "too_many_pairs");
    EXPECT_EQ(refused->english, "the analysis of 10000 coders and 49995000 pairs would tally up to 49995000 "
                                "pairs that share units, more than the 20000000 of one run");
    // twenty coders of a million units: few pairs, however many codes
    AnalysisShape pool = Wide(1'000'000, 20);
    pool.codePairs = 190'000'000;
    EXPECT_FALSE(CheckAnalysisWork(pool));

    // the shape read from ratings: coded-only and units x coders alike, with the options' choice
    Ratings wide;
    wide.coderNames = {"A", "B", "C"};
    wide.unitCount = 2;
    wide.codes = {1, 2, kMissingCode, 1, 1, 1};
    AnalysisOptions options;
    const AnalysisShape fromWide = ShapeOf(wide, options);
    EXPECT_EQ(fromWide.codedCells, 5);
    EXPECT_EQ(fromWide.largestUnit, 3);
    EXPECT_EQ(fromWide.codePairs, 1u + 3u);
    EXPECT_TRUE(fromWide.everyPair);
    Ratings coded = wide;
    coded.codes.clear();
    coded.unitStart = {0, 1, 3};
    coded.cells = {{0, 1}, {1, 2}, {2, 2}};
    options.holdPairs = false;
    options.pairs = PairSelection{PairChoice::kShared, 10, false};
    const AnalysisShape fromCoded = ShapeOf(coded, options);
    EXPECT_EQ(fromCoded.codedCells, 3);
    EXPECT_EQ(fromCoded.largestUnit, 2);
    EXPECT_EQ(fromCoded.codePairs, 1u);
    EXPECT_FALSE(fromCoded.pairsHeld);
    EXPECT_FALSE(fromCoded.everyPair);
    EXPECT_FALSE(fromCoded.sharingPairs);
}

}  // namespace
}  // namespace ratemark::agreement
