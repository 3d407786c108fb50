// The intraclass correlations on incomplete and degenerate data: dropped units are counted,
// what cannot be computed carries a reason, and nothing is NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agreement/icc.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

using testing::kNa;
using testing::RatingsFromUnitRows;

// Runs ComputeIcc on small hand-made rating tables and checks the six intraclass correlation forms
// it returns. Each test turns rows of units by coders into ratings with RatingsFromUnitRows, then
// looks a form up by key through Form or walks the forms by index. The tests on degenerate data
// end with ExpectNoNaN, which holds the shared rule for absent values. The table below, six units
// by four coders without gaps, is the reference that other tests pad, shift or analyse at a second
// confidence level.
const std::vector<std::vector<int32_t>> kShroutFleiss = {
    {9, 2, 5, 8}, {6, 1, 3, 2}, {8, 4, 6, 8}, {7, 1, 2, 6}, {10, 5, 6, 9}, {6, 2, 4, 7}};

// An absent estimate must come with a reason and without an interval, and whatever number is
// present must be finite. The converse is not demanded: a form may carry both an estimate and a
// reason, as ICC(2,1) does when only its F test is impossible.
void ExpectNoNaN(const IccFigures& icc) {
    for (const IccForm& form : icc.forms) {
        const Figure& f = form.figure;
        for (const auto& value : {f.estimate, f.p, form.f, form.ciDf}) {
            if (value) {
                EXPECT_TRUE(std::isfinite(*value)) << form.key;
            }
        }
        if (f.ci) {
            EXPECT_TRUE(std::isfinite(f.ci->low) && std::isfinite(f.ci->high)) << form.key;
        }
        if (!f.estimate) {
            EXPECT_FALSE(f.reason.empty()) << form.key;
            EXPECT_FALSE(f.ci.has_value()) << form.key;
        }
    }
}

// The result points into icc, so it must not outlive the argument: keeping it from a temporary
// IccFigures would leave it dangling. An unknown key throws, so a misspelt one fails the test
// instead of checking some other form.
const IccForm& Form(const IccFigures& icc, std::string_view key) {
    for (const IccForm& form : icc.forms) {
        if (form.key == key) return form;
    }
    throw std::out_of_range(std::string(key));
}

// Pins the order of the forms as well as their labels: the three single-coder forms first, then
// the three averages. Tests that compare two results index by index rely on this order being the
// same in both.
TEST(Icc, FormsAreNamedInBothConventions) {
    const IccFigures icc = ComputeIcc(RatingsFromUnitRows(kShroutFleiss), 0.95);
    const std::array<std::string_view, 6> keys = {"icc_1_1", "icc_2_1", "icc_3_1", "icc_1_k", "icc_2_k", "icc_3_k"};
    const std::array<std::string_view, 6> mcgrawWong = {"ICC(1)", "ICC(A,1)", "ICC(C,1)", "ICC(k)", "ICC(A,k)", "ICC(C,k)"};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(icc.forms[i].key, keys[i]);
        EXPECT_EQ(icc.forms[i].mcgrawWong, mcgrawWong[i]);
    }
    EXPECT_EQ(Form(icc, "icc_2_k").name, "ICC(2,k)");
    EXPECT_EQ(Form(icc, "icc_3_1").model, "two-way mixed");
    EXPECT_EQ(Form(icc, "icc_3_1").type, "consistency");
    EXPECT_EQ(Form(icc, "icc_1_k").unit, "average");
}

// Units with a missing code leave the analysis and are counted; units without any code are
// not units of the study at all.
TEST(Icc, IncompleteUnitsAreDroppedAndCounted) {
    std::vector<std::vector<int32_t>> rows = kShroutFleiss;
    // The gap sits between complete units, so the units after it must still be read correctly once
    // it is left out.
    rows.insert(rows.begin() + 2, {3, kNa, 4, 4});
    rows.push_back({kNa, kNa, kNa, kNa});
    rows.push_back({kNa, kNa, kNa, 1});
    const IccFigures withGaps = ComputeIcc(RatingsFromUnitRows(rows), 0.95);
    const IccFigures complete = ComputeIcc(RatingsFromUnitRows(kShroutFleiss), 0.95);
    // Nine rows go in: six complete, two with some codes missing and one with none. The two
    // partial rows count as dropped; the empty row appears in neither figure.
    EXPECT_EQ(withGaps.units, 6);
    EXPECT_EQ(withGaps.droppedUnits, 2);
    for (size_t i = 0; i < complete.forms.size(); ++i) {
        // Exact equality is intended: the same six units remain in the same order, so dropping the
        // others may not change even the last bit.
        EXPECT_EQ(withGaps.forms[i].figure.estimate, complete.forms[i].figure.estimate);
        EXPECT_EQ(withGaps.forms[i].figure.p, complete.forms[i].figure.p);
    }
}

// The confidence level reaches every interval: 99 % intervals hold the 95 % ones.
TEST(Icc, WiderConfidenceWidensEveryInterval) {
    const IccFigures at95 = ComputeIcc(RatingsFromUnitRows(kShroutFleiss), 0.95);
    const IccFigures at99 = ComputeIcc(RatingsFromUnitRows(kShroutFleiss), 0.99);
    EXPECT_EQ(at99.confidence, 0.99);
    for (size_t i = 0; i < at95.forms.size(); ++i) {
        // Stops the test before the lines below dereference an interval that is not there.
        ASSERT_TRUE(at95.forms[i].figure.ci && at99.forms[i].figure.ci);
        EXPECT_LT(at99.forms[i].figure.ci->low, at95.forms[i].figure.ci->low) << at95.forms[i].key;
        EXPECT_GT(at99.forms[i].figure.ci->high, at95.forms[i].figure.ci->high) << at95.forms[i].key;
    }
}

struct NoIccCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    std::string reason;
    // Whether the mean squares are still expected although no form has an estimate.
    bool anova;
};

// Lets a failing case be printed by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const NoIccCase& c) { return out << c.name; }

class NoIcc : public ::testing::TestWithParam<NoIccCase> {};

TEST_P(NoIcc, EveryFormCarriesTheReason) {
    const IccFigures icc = ComputeIcc(RatingsFromUnitRows(GetParam().rows), 0.95);
    EXPECT_EQ(icc.anova.has_value(), GetParam().anova);
    for (const IccForm& form : icc.forms) {
        EXPECT_FALSE(form.figure.estimate.has_value()) << form.key;
        EXPECT_FALSE(form.figure.p || form.f || form.ciDf) << form.key;
        EXPECT_EQ(form.figure.reason, GetParam().reason) << form.key;
    }
    ExpectNoNaN(icc);
}

// The first two cases leave one and no complete unit. OneCoder has three complete units, so the
// number of coders must be the reason. In EveryCodeTheSame two complete units remain after the
// third is dropped, enough for the mean squares, but there is no variation at all to divide by.
INSTANTIATE_TEST_SUITE_P(
    Icc, NoIcc,
    ::testing::Values(
        NoIccCase{"OneCompleteUnit", {{1, 2, 3}, {2, kNa, 3}, {kNa, 1, 1}}, "fewer than two units coded by every coder", false},
        NoIccCase{"NoCompleteUnit", {{1, kNa}, {kNa, 2}}, "fewer than two units coded by every coder", false},
        NoIccCase{"OneCoder", {{1}, {2}, {3}}, "fewer than two coders", false},
        NoIccCase{"EveryCodeTheSame", {{4, 4}, {4, 4}, {4, kNa}}, "every code is the same", true}),
    [](const auto& testInfo) { return testInfo.param.name; });

// The coders agree exactly, unit by unit: every ICC is 1, with no F test and no interval.
TEST(Icc, PerfectAgreementIsOneWithoutATest) {
    // The units differ (1, 3, 2, 7) while the coders do not, so only the mean square between units
    // is above zero. An F ratio would divide by zero, hence an estimate together with a reason.
    const IccFigures icc = ComputeIcc(RatingsFromUnitRows({{1, 1, 1}, {3, 3, 3}, {2, 2, 2}, {7, 7, 7}}), 0.95);
    ASSERT_TRUE(icc.anova);
    EXPECT_EQ(icc.anova->wms, 0.0);
    EXPECT_EQ(icc.anova->ems, 0.0);
    EXPECT_EQ(icc.anova->jms, 0.0);
    for (const IccForm& form : icc.forms) {
        EXPECT_EQ(form.figure.estimate, 1.0) << form.key;
        EXPECT_FALSE(form.f || form.figure.p || form.figure.ci) << form.key;
        EXPECT_FALSE(form.figure.reason.empty()) << form.key;
    }
    ExpectNoNaN(icc);
}

// Each coder adds a constant: consistency is perfect, absolute agreement is not.
TEST(Icc, ConstantOffsetsAreConsistentButNotInAbsoluteAgreement) {
    // The coders' offsets are 0, 1 and 3. Taking out unit and coder means leaves no residual, but
    // the coder means still differ, and only absolute agreement counts that against them. By the
    // usual formula ICC(2,1) is 11.1 / (11.1 + 7), about 0.61.
    const IccFigures icc =
        ComputeIcc(RatingsFromUnitRows({{1, 2, 4}, {3, 4, 6}, {2, 3, 5}, {6, 7, 9}, {4, 5, 7}}), 0.95);
    ASSERT_TRUE(icc.anova);
    EXPECT_EQ(icc.anova->ems, 0.0);
    EXPECT_EQ(Form(icc, "icc_3_1").figure.estimate, 1.0);
    EXPECT_FALSE(Form(icc, "icc_3_1").f.has_value());
    const IccForm& absolute = Form(icc, "icc_2_1");
    ASSERT_TRUE(absolute.figure.estimate);
    EXPECT_LT(*absolute.figure.estimate, 1.0);
    EXPECT_FALSE(absolute.f.has_value());
    EXPECT_EQ(absolute.figure.reason, "no residual variation: no F test");
    // With EMS = 0 the interval's v is k − 1.
    EXPECT_DOUBLE_EQ(absolute.ciDf.value_or(0.0), 2.0);
    EXPECT_TRUE(absolute.figure.ci.has_value());
    // The one-way form has no separate coder effect: the offsets count as variation within units,
    // so its F test has a divisor above zero.
    EXPECT_TRUE(Form(icc, "icc_1_1").figure.p.has_value());
    ExpectNoNaN(icc);
}

// Every unit has the same mean: nothing between units to correlate.
TEST(Icc, NoVariationBetweenUnits) {
    // Each unit's mean is 1.5, so BMS is 0 and WMS is 0.5. ICC(1) becomes (0 − 0.5) / (0 + 0.5) =
    // −1 and F is 0 / 0.5 = 0, whereas the averaged forms divide by BMS itself and have no value.
    const IccFigures icc = ComputeIcc(RatingsFromUnitRows({{1, 2}, {2, 1}, {1, 2}, {2, 1}}), 0.95);
    ASSERT_TRUE(icc.anova);
    EXPECT_EQ(icc.anova->bms, 0.0);
    EXPECT_EQ(Form(icc, "icc_1_k").figure.reason, "no variation between units");
    EXPECT_EQ(Form(icc, "icc_3_k").figure.reason, "no variation between units");
    const IccForm& oneWay = Form(icc, "icc_1_1");
    EXPECT_EQ(oneWay.figure.estimate, -1.0);  // −1 / (k − 1)
    EXPECT_EQ(oneWay.f, 0.0);
    EXPECT_EQ(oneWay.figure.p, 1.0);
    ExpectNoNaN(icc);
}

// Two units, two coders, crossed codes: the absolute agreement's denominator vanishes.
TEST(Icc, ZeroDenominatorGivesAReason) {
    // Here BMS and JMS are 0 and EMS is 1. With n = k = 2 the denominator BMS + (k − 1) EMS + k
    // (JMS − EMS) / n is 0 + 1 − 1 = 0.
    const IccFigures icc = ComputeIcc(RatingsFromUnitRows({{1, 2}, {2, 1}}), 0.95);
    EXPECT_FALSE(Form(icc, "icc_2_1").figure.estimate.has_value());
    EXPECT_EQ(Form(icc, "icc_2_1").figure.reason, "the mean squares leave no positive denominator");
    ExpectNoNaN(icc);
}

// Codes far from 0 lose no digits: the figures equal those of the codes shifted to 0.
TEST(Icc, LargeCodesKeepTheirDigits) {
    std::vector<std::vector<int32_t>> shifted = kShroutFleiss;
    for (auto& row : shifted) {
        // The highest code, 10, becomes exactly 2000000000, still inside int32_t. Squares of such
        // codes are near 4e18, beyond what a double holds exactly, so sums of raw squares would
        // swamp the small differences between codes.
        for (int32_t& code : row) code += 2000000000 - 10;
    }
    const IccFigures far = ComputeIcc(RatingsFromUnitRows(shifted), 0.95);
    const IccFigures near = ComputeIcc(RatingsFromUnitRows(kShroutFleiss), 0.95);
    for (size_t i = 0; i < far.forms.size(); ++i) {
        EXPECT_NEAR(*far.forms[i].figure.estimate, *near.forms[i].figure.estimate, 1e-12) << far.forms[i].key;
    }
}

}  // namespace
}  // namespace ratemark::agreement
