/*
 * Computes six intraclass correlations from one analysis of variance over the units that every
 * coder coded. ComputeIcc gathers those units as integer codes and sums, then turns them into the
 * mean squares of IccAnova. All point estimates are written before any test or interval, because
 * the later steps read the estimate and add to the same Figure. One-way forms are tested against
 * WMS and the others against EMS, while absolute agreement gets an interval of its own. Data too
 * thin or too uniform leaves early with a reason on every form.
 */
#include "agreement/icc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "agreement/distributions.h"

namespace ratemark::agreement {
namespace {

struct FormText {
    std::string_view key, name, mcgrawWong, model, type, unit;
};

// Row i describes the form whose Form value is i, which is also its slot in IccFigures::forms; a
// reordering must change all three together.
constexpr std::array<FormText, 6> kForms = {{
    {"icc_1_1", "ICC(1,1)", "ICC(1)", "one-way random", "absolute agreement", "single"},
    {"icc_2_1", "ICC(2,1)", "ICC(A,1)", "two-way random", "absolute agreement", "single"},
    {"icc_3_1", "ICC(3,1)", "ICC(C,1)", "two-way mixed", "consistency", "single"},
    {"icc_1_k", "ICC(1,k)", "ICC(k)", "one-way random", "absolute agreement", "average"},
    {"icc_2_k", "ICC(2,k)", "ICC(A,k)", "two-way random", "absolute agreement", "average"},
    {"icc_3_k", "ICC(3,k)", "ICC(C,k)", "two-way mixed", "consistency", "average"},
}};
enum Form : size_t {
    kOneWaySingle,
    kAbsoluteSingle,
    kConsistencySingle,
    kOneWayAverage,
    kAbsoluteAverage,
    kConsistencyAverage
};

// The complete units as numbers, unit-major, and the exact facts that decide which mean
// squares are 0: decided on the integer codes, where rounding cannot blur them.
struct CompleteUnits {
    // The parts grow together: codes holds n × k values, rowSums n and columnSums k. With three
    // coders, units holding 3, 2 and 0 codes give n = 1 and dropped = 1.
    int64_t n = 0;
    int64_t k = 0;
    int64_t dropped = 0;
    std::vector<int32_t> codes;  // n × k
    std::vector<int64_t> rowSums;
    std::vector<int64_t> columnSums;
    int64_t total = 0;
};

CompleteUnits CollectComplete(const Ratings& ratings) {
    CompleteUnits data;
    data.k = ratings.CoderCount();
    data.columnSums.assign(static_cast<size_t>(data.k), 0);
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        // coders ascending: a complete unit holds one code of every coder, in coder order
        const std::span<const CodedCell> cells = ratings.UnitCells(unit);
        if (cells.empty()) continue;
        if (static_cast<int64_t>(cells.size()) < data.k) {
            ++data.dropped;
            continue;
        }
        int64_t rowSum = 0;
        for (const CodedCell& cell : cells) {
            data.codes.push_back(cell.code);
            rowSum += cell.code;
            data.columnSums[static_cast<size_t>(cell.coder)] += cell.code;
        }
        data.rowSums.push_back(rowSum);
        data.total += rowSum;
        ++data.n;
    }
    return data;
}

bool AllEqual(const std::vector<int64_t>& values) {
    return std::all_of(values.begin(), values.end(),
                       [&](int64_t v) { return v == values.front(); });
}

IccAnova DegreesOfFreedom(int64_t n, int64_t k) {
    IccAnova anova;
    anova.dfBetween = n - 1;
    anova.dfWithin = n * (k - 1);
    anova.dfJudges = k - 1;
    anova.dfError = (n - 1) * (k - 1);
    return anova;
}

// Needs n and k of at least 2, or the dfs below divide by 0. Units (1,2) and (3,6) become (0,1)
// and (2,5) around the origin, with grand mean 2, and give BMS 9, WMS 2.5, JMS 4 and EMS 1.
IccAnova AnovaOf(const CompleteUnits& data) {
    const auto n = static_cast<size_t>(data.n);
    const auto k = static_cast<size_t>(data.k);
    const double nd = static_cast<double>(data.n);
    const double kd = static_cast<double>(data.k);
    // Sums relative to the first code, exact in integers: codes near 2³¹ keep every digit.
    const int64_t origin = data.codes.front();
    const auto relative = [&](int64_t sum, int64_t count) {
        return static_cast<double>(sum - count * origin);
    };
    const double grand = relative(data.total, data.n * data.k) / (nd * kd);
    std::vector<double> columnMeans(k);
    for (size_t j = 0; j < k; ++j) columnMeans[j] = relative(data.columnSums[j], data.n) / nd;
    double rows = 0.0;
    double within = 0.0;
    double residual = 0.0;
    bool rowsConstant = true;  // every unit's codes alike: WMS = 0
    bool additive = true;      // x_ij − x_i1 − x_1j + x_11 = 0 throughout: EMS = 0
    const int32_t* first = data.codes.data();
    for (size_t i = 0; i < n; ++i) {
        const int32_t* row = data.codes.data() + i * k;
        const double rowMean = relative(data.rowSums[i], data.k) / kd;
        rows += (rowMean - grand) * (rowMean - grand);
        for (size_t j = 0; j < k; ++j) {
            const auto x = static_cast<double>(int64_t{row[j]} - origin);
            within += (x - rowMean) * (x - rowMean);
            const double e = x - rowMean - columnMeans[j] + grand;
            residual += e * e;
            rowsConstant = rowsConstant && row[j] == row[0];
            // int64_t on the first operand widens the whole chain, so codes at opposite ends of
            // the 32-bit range cannot overflow. Units (1,2) and (3,4) pass with 4 − 3 − 2 + 1 = 0.
            additive = additive && int64_t{row[j]} - row[0] - first[j] + first[0] == 0;
        }
    }
    double columns = 0.0;
    for (const double mean : columnMeans) columns += (mean - grand) * (mean - grand);

    IccAnova anova = DegreesOfFreedom(data.n, data.k);
    // Where the integer test proves there is no variation, the mean square is an exact 0; a
    // rounding remnant would pass the later tests for a positive denominator and yield a huge F.
    anova.bms = AllEqual(data.rowSums) ? 0.0 : kd * rows / static_cast<double>(anova.dfBetween);
    anova.wms = rowsConstant ? 0.0 : within / static_cast<double>(anova.dfWithin);
    anova.jms =
        AllEqual(data.columnSums) ? 0.0 : nd * columns / static_cast<double>(anova.dfJudges);
    anova.ems = additive ? 0.0 : residual / static_cast<double>(anova.dfError);
    return anova;
}

std::optional<Interval> FiniteInterval(double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) return std::nullopt;
    return Interval{low, high};
}

// The F test of ICC = 0 on the form, and the interval of McGraw & Wong (1996, Table 7) for the
// one-way and consistency forms, which follows from the same F.
void TestAndBound(IccForm& form, double numerator, double denominator, int64_t df1, int64_t df2,
                  double k, bool average, double confidence, const Reason& noDenominator) {
    form.df1 = df1;
    form.df2 = df2;
    // Units (1,1) and (2,2) have WMS = 0 and ICC(1,1) = 1: the estimate stays, with the reason why
    // it has no test or interval. A form without an estimate keeps the reason it already has.
    if (!(denominator > 0.0)) {
        if (form.figure.estimate) form.figure.reason = noDenominator;
        return;
    }
    const double f = numerator / denominator;
    form.f = f;
    AttachFisherP(form.figure, static_cast<double>(df1), static_cast<double>(df2), f);
    // With BMS = 0 an average form has no estimate, yet its F = 0 has been tested above; only the
    // interval is left out.
    if (!form.figure.estimate) return;
    const double upper = 1.0 - (1.0 - confidence) / 2.0;
    // The lower limit divides by the upper quantile. The upper limit multiplies by the quantile
    // with the dfs swapped, which is the reciprocal of the lower-tail one. At 0.95 confidence both
    // use 0.975.
    const double low =
        f / FisherFQuantile(static_cast<double>(df1), static_cast<double>(df2), upper);
    const double high =
        f * FisherFQuantile(static_cast<double>(df2), static_cast<double>(df1), upper);
    // The same maps take F itself to the estimate: F = 9 with k = 2 gives 8 / 10 = 0.8 for the
    // single form and 1 − 1/9 = 0.889 for the average one.
    form.figure.ci =
        average ? FiniteInterval(1.0 - 1.0 / low, 1.0 - 1.0 / high)
                : FiniteInterval((low - 1.0) / (low + k - 1.0), (high - 1.0) / (high + k - 1.0));
    if (!form.figure.ci) form.figure.reason = kFZeroNoInterval;
}

// Absolute agreement: the interval on F(n − 1, v) with v after Satterthwaite (McGraw & Wong
// 1996, Table 7), the average limits the Spearman–Brown transform of the single ones.
void AbsoluteInterval(IccForm& form, const IccAnova& a, double n, double k, double rho,
                      bool average, double confidence) {
    // 1 − rho divides below. rho is 1 when JMS and EMS are both 0; the caller has by then set a
    // reason, which stays.
    if (rho >= 1.0) {
        if (form.figure.reason.empty()) form.figure.reason = kIccOneNoInterval;
        return;
    }
    // rho is the single form's estimate even for the average form. Units (1,2) and (3,6) have rho
    // = 8/13, scales 1.6 and 2.6, and v = 81 / 47.72, about 1.70.
    const double scaleA = k * rho / (n * (1.0 - rho));
    const double scaleB = 1.0 + k * rho * (n - 1.0) / (n * (1.0 - rho));
    const double judges = scaleA * a.jms;
    const double error = scaleB * a.ems;
    const double v = (judges + error) * (judges + error) /
                     (judges * judges / (k - 1.0) + error * error / ((n - 1.0) * (k - 1.0)));
    // Units (1,2) and (1,2) have BMS = EMS = 0 and rho = 0, so v is 0 / 0; the negated comparison
    // catches the NaN.
    if (!(v > 0.0) || !std::isfinite(v)) {
        if (form.figure.reason.empty()) {
            form.figure.reason = kNoIntervalDf;
        }
        return;
    }
    form.ciDf = v;
    const double upper = 1.0 - (1.0 - confidence) / 2.0;
    const double fStar = FisherFQuantile(n - 1.0, v, upper);
    const double fSub = FisherFQuantile(v, n - 1.0, upper);
    // Putting 1 for fStar and fSub in the limits below must give back the estimate, a handy check
    // after a change: units (1,2) and (3,6) give 16 / 26 = 0.615 for the single form.
    const double mix = (k * n - k - n) * a.ems;
    if (average) {
        form.figure.ci =
            FiniteInterval(n * (a.bms - fStar * a.ems) / (fStar * (a.jms - a.ems) + n * a.bms),
                           n * (fSub * a.bms - a.ems) / (a.jms - a.ems + n * fSub * a.bms));
    } else {
        form.figure.ci =
            FiniteInterval(n * (a.bms - fStar * a.ems) / (fStar * (k * a.jms + mix) + n * a.bms),
                           n * (fSub * a.bms - a.ems) / (k * a.jms + mix + n * fSub * a.bms));
    }
    if (!form.figure.ci && form.figure.reason.empty()) form.figure.reason = kNoFiniteInterval;
}

// (numerator) / (denominator), or the reason when the denominator is not positive.
Figure Ratio(double numerator, double denominator, const Reason& why) {
    // Two negatives would otherwise pass as an estimate: units (1,2) and (2,1) give ICC(2,k) as −1
    // / −0.5 = 2.
    if (!(denominator > 0.0)) return Figure::NotDefined(why);
    return Figure::Estimate(numerator / denominator);
}

}  // namespace

IccFigures ComputeIcc(const Ratings& ratings, double confidence) {
    if (!ratings.CodedOnly()) return ComputeIcc(AsCodedOnly(ratings), confidence);
    IccFigures icc;
    icc.raters = ratings.CoderCount();
    icc.confidence = confidence;
    for (size_t i = 0; i < kForms.size(); ++i) {
        IccForm& form = icc.forms[i];
        form.key = kForms[i].key;
        form.name = kForms[i].name;
        form.mcgrawWong = kForms[i].mcgrawWong;
        form.model = kForms[i].model;
        form.type = kForms[i].type;
        form.unit = kForms[i].unit;
    }
    // Returns a copy of icc as it stands, so the names and any unit counts set by then are
    // reported along with the reason.
    const auto all = [&](const Reason& why) {
        for (IccForm& form : icc.forms) form.figure = Figure::NotDefined(why);
        return icc;
    };
    if (ratings.CoderCount() < 2) return all(kFewerThanTwoCoders);
    const CompleteUnits data = CollectComplete(ratings);
    icc.units = data.n;
    icc.droppedUnits = data.dropped;
    if (data.n < 2) return all(kFewerThanTwoCompleteUnits);
    if (std::all_of(data.codes.begin(), data.codes.end(),
                    [&](int32_t code) { return code == data.codes.front(); })) {
        icc.anova = DegreesOfFreedom(data.n, data.k);  // every mean square 0
        return all(kEveryCodeSame);
    }
    const IccAnova a = AnovaOf(data);
    icc.anova = a;
    const double n = static_cast<double>(data.n);
    const double k = static_cast<double>(data.k);

    auto& forms = icc.forms;
    // Units (1,2) and (3,6) give 0.565, 0.615 and 0.8 for the single forms, then 0.722, 0.762 and
    // 0.889 for the average ones. An estimate turns negative, and is kept so, when units differ
    // less than the codes within them.
    forms[kOneWaySingle].figure =
        Ratio(a.bms - a.wms, a.bms + (k - 1.0) * a.wms, kNoPositiveDenominator);
    forms[kAbsoluteSingle].figure = Ratio(
        a.bms - a.ems, a.bms + (k - 1.0) * a.ems + k * (a.jms - a.ems) / n, kNoPositiveDenominator);
    forms[kConsistencySingle].figure =
        Ratio(a.bms - a.ems, a.bms + (k - 1.0) * a.ems, kNoPositiveDenominator);
    forms[kOneWayAverage].figure = Ratio(a.bms - a.wms, a.bms, kNoVariationBetweenUnits);
    forms[kAbsoluteAverage].figure =
        Ratio(a.bms - a.ems, a.bms + (a.jms - a.ems) / n, kNoPositiveDenominator);
    forms[kConsistencyAverage].figure = Ratio(a.bms - a.ems, a.bms, kNoVariationBetweenUnits);

    TestAndBound(forms[kOneWaySingle], a.bms, a.wms, a.dfBetween, a.dfWithin, k, false, confidence,
                 kNoWithinVariation);
    TestAndBound(forms[kOneWayAverage], a.bms, a.wms, a.dfBetween, a.dfWithin, k, true, confidence,
                 kNoWithinVariation);
    TestAndBound(forms[kConsistencySingle], a.bms, a.ems, a.dfBetween, a.dfError, k, false,
                 confidence, kNoResidualVariation);
    TestAndBound(forms[kConsistencyAverage], a.bms, a.ems, a.dfBetween, a.dfError, k, true,
                 confidence, kNoResidualVariation);
    for (const Form absolute : {kAbsoluteSingle, kAbsoluteAverage}) {
        IccForm& form = forms[absolute];
        // The F test is the consistency form's; the interval has its own F.
        form.df1 = a.dfBetween;
        form.df2 = a.dfError;
        if (a.ems > 0.0) {
            form.f = a.bms / a.ems;
            AttachFisherP(form.figure, n - 1.0, static_cast<double>(a.dfError), *form.f);
        } else if (form.figure.estimate) {
            form.figure.reason = kNoResidualTest;
        }
        // The average form's interval is built on the single form's estimate, so both must exist.
        if (forms[kAbsoluteSingle].figure.estimate && form.figure.estimate) {
            AbsoluteInterval(form, a, n, k, *forms[kAbsoluteSingle].figure.estimate,
                             absolute == kAbsoluteAverage, confidence);
        }
    }
    return icc;
}

}  // namespace ratemark::agreement
