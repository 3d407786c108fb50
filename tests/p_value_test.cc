// The distributions behind every p-value and interval, against printed tables, and the p of
// the unweighted figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agreement/cohen_kappa.h"
#include "agreement/distributions.h"
#include "agreement/fleiss_kappa.h"
#include "agreement/gwet_ac1.h"
#include "agreement/pair_agreement.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

// The number of decimals belongs to the printed table, not to the computation, and sets how
// closely the two must agree.
struct TableValue {
    std::string name;
    double computed;
    double printed;
    int decimals;
};

// GoogleTest prints a parameter through this operator when a case fails. It must stay in the
// namespace of TableValue to be found.
std::ostream& operator<<(std::ostream& out, const TableValue& v) { return out << v.name; }

class DistributionTables : public ::testing::TestWithParam<TableValue> {};

// Both sides are scaled and rounded to whole numbers before they are compared, so 0.05 at five
// decimals becomes 5000 and a difference in the last printed digit fails.
TEST_P(DistributionTables, AgreeToEveryPrintedDigit) {
    const double scale = std::pow(10.0, GetParam().decimals);
    EXPECT_EQ(std::round(GetParam().computed * scale), std::round(GetParam().printed * scale))
        << GetParam().computed;
}

// Values as statistical tables print them.
INSTANTIATE_TEST_SUITE_P(
    PValues, DistributionTables,
    ::testing::Values(
        TableValue{"T11Quantile975", StudentTQuantile(11, 0.975), 2.200985, 6},
        TableValue{"T11TwoSidedAtQuantile", *StudentTwoSidedP(2.200985, 1.0, 12), 0.05, 6},
        TableValue{"T11Cdf", StudentTCdf(11, 2.718079), 0.99, 6},
        TableValue{"NormalTwoSided", NormalTwoSidedP(-1.959964), 0.05, 6},
        TableValue{"F5_18Quantile975", FisherFQuantile(5, 18, 0.975), 3.3820, 4},
        TableValue{"F5_15Quantile95", FisherFQuantile(5, 15, 0.95), 2.9013, 4},
        TableValue{"F5_15UpperTail", FisherFUpperTail(5, 15, 2.9013), 0.05, 5},
        TableValue{"F5_15Cdf", FisherFCdf(5, 15, 2.9013), 0.95, 5}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Fractional degrees of freedom lie between their integer neighbours.
TEST(PValues, FractionalDegreesOfFreedomAreBetweenTheirNeighbours) {
    // The F quantile falls as the denominator's degrees of freedom grow, from about 9.36 at 4 to
    // 7.15 at 5, so the value for 4.78514 must lie below the first and above the second. Putting
    // it back into the distribution function must return 0.975.
    const double below = FisherFQuantile(5, 4, 0.975);
    const double between = FisherFQuantile(5, 4.78514, 0.975);
    const double above = FisherFQuantile(5, 5, 0.975);
    EXPECT_LT(between, below);
    EXPECT_GT(between, above);
    EXPECT_NEAR(FisherFCdf(5, 4.78514, between), 0.975, 1e-12);
}

// The last argument is the number of units, and the test uses one degree of freedom fewer: a
// single unit leaves none, and a standard error of 0 leaves no ratio to test. An estimate of 0
// gives a p of exactly 1.
TEST(PValues, NeedASpreadAndTwoUnits) {
    EXPECT_FALSE(StudentTwoSidedP(0.5, 0.0, 10).has_value());
    EXPECT_FALSE(StudentTwoSidedP(0.5, 0.1, 1).has_value());
    EXPECT_EQ(StudentTwoSidedP(0.0, 0.1, 10), 1.0);
}

// Cohen's kappa is tested on its null se, the Gwet-type figures on t(n − 1), Fleiss' z only
// where every unit has the same number of codes.
TEST(PValues, UnweightedFiguresCarryTheirTest) {
    CriticalValues critical(0.95);
    // The counts sum to 19 units with 13 on the diagonal, and one coder never uses the first
    // category. With p_o = 13/19 and p_e = 140/361, κ is about .484.
    const PairTable table = TableFromCounts({1, 2, 3}, std::vector<int64_t>{0, 4, 1, 0, 8, 0, 0, 1, 5});
    const Figure cohen = CohenKappa(table, critical);
    EXPECT_EQ(cohen.pMethod, kNormalMethod);
    EXPECT_NEAR(*cohen.p, NormalTwoSidedP(*cohen.z), 1e-15);
    EXPECT_NEAR(*cohen.p, 0.0011, 0.00005);  // z = 3.2626
    const Figure ac1 = PairGwetAc1(table, critical);
    EXPECT_EQ(ac1.pMethod, kStudentTMethod);
    // Exact equality holds because the test makes the same call with the same 19 units, which
    // means t with 18 degrees of freedom.
    EXPECT_EQ(ac1.p, StudentTwoSidedP(*ac1.estimate, *ac1.se, 19));

    const Ratings fleiss1971 = testing::Fleiss1971();
    const UnitCounts full = CountUnits(fleiss1971);
    const MultiRaterFigure fleiss = FleissKappa(full, ObserveAgreement(full), critical);
    EXPECT_EQ(fleiss.figure.pMethod, kStudentTMethod);
    EXPECT_TRUE(fleiss.figure.p.has_value());
    EXPECT_LT(*fleiss.figure.pZ, 1e-60);  // z = 17.65

    // Units here have different numbers of codes, so the z test is left out while the t test on 12
    // units, with 11 degrees of freedom, still applies.
    const UnitCounts gaps = CountUnits(testing::Krippendorff2011AsGwet());
    const MultiRaterFigure withGaps = FleissKappa(gaps, ObserveAgreement(gaps), critical);
    EXPECT_FALSE(withGaps.figure.pZ.has_value());
    EXPECT_EQ(withGaps.figure.p, StudentTwoSidedP(*withGaps.figure.estimate, *withGaps.figure.se, 12));
}

}  // namespace
}  // namespace ratemark::agreement
