// A pair's Cohen's kappa (over its common categories) and Scott's pi (over all its units).
#include <cmath>

#include "classic/float_store.h"
#include "classic/steps.h"

namespace ratemark {
namespace {

// Sums over the categories of a pair, each kept as a 32-bit float.
struct CategorySums {
    int32_t agreements = 0;  // A
    float p = 0.0f;          // sum of a_k * b_k
    float q = 0.0f;          // sum of a_k * b_k * (a_k + b_k)
    float f2 = 0.0f;         // sum of f_k^2
    float f3 = 0.0f;         // sum of f_k^3 / 8

    void AddJointFrequency(float f) {
        f2 = F32(double{f2} + double{f} * f);
        f3 = F32(double{f3} + double{F32(double{f} * f * f / 8)});
    }
};

}  // namespace

PairCoefficients ComputePairKappa(const CrossTable& t, CategoryList& categories) {
    const int32_t rows = t.RowCount();
    const int32_t columns = t.ColumnCount();
    const int32_t common = t.CommonCount();
    const int32_t n = t.GrandTotal();
    PairCoefficients result;

    // Codes of this pair join the run's list; a full list undoes this pair's additions.
    const int32_t listCountBefore = categories.Count();
    bool listFull = false;
    const auto registerCode = [&](int32_t code) {
        if (categories.Register(code) == CategoryList::Registration::kFull) listFull = true;
        return !listFull;
    };

    CategorySums sums;
    for (int32_t k = 1; k <= common && !listFull; ++k) {
        sums.agreements += t.Count(k, k);
        const int32_t a = t.CommonRowSum(k);
        const int32_t b = t.CommonColumnSum(k);
        sums.p = F32(double{sums.p} + double(a * b));
        sums.q = F32(double{sums.q} + double(a) * double(b) * double(a + b));
        sums.AddJointFrequency(F32(double(t.RowSum(k) + t.ColumnSum(k))));
        registerCode(t.RowCode(k));
    }
    const int32_t m = t.CommonTotal();
    for (int32_t k = common + 1; k <= rows && !listFull; ++k) {
        sums.AddJointFrequency(F32(double(t.RowSum(k))));
        registerCode(t.RowCode(k));
    }
    for (int32_t k = common + 1; k <= columns && !listFull; ++k) {
        sums.AddJointFrequency(F32(double(t.ColumnSum(k))));
        registerCode(t.ColumnCode(k));
    }
    if (listFull) {
        categories.TruncateTo(listCountBefore);
        result.status = PairKappaStatus::kTooManyCategories;
        return result;
    }
    result.agreements = sums.agreements;

    const float peS = F32(double{sums.f2} / double{F32(double(n) * 4 * double(n))});

    if (m > 0) {
        AgreementBlock cohen;
        cohen.total = m;
        cohen.pe = F32(double{sums.p} / double{F32(double(m * m))});
        cohen.p0 = F32(double(sums.agreements) / double(m));
        const float peC = cohen.pe;
        const float kC = F32((double{cohen.p0} - peC) / (1 - double{peC}));
        const float cC = F32(double{sums.q} / (double(m) * m * m));
        const float vC = F32((1 / (double(m) * (1 - double{peC}) * (1 - double{peC}))) *
                             ((double{peC} - cC) + double{peC} * peC));
        const float sC = F32(std::sqrt(double{vC}));
        cohen.kappa = {kC, sC, double{kC} / sC};
        // NaN is not <= 0 and goes on
        if (kC <= 0.0f) result.status = PairKappaStatus::kKappaNotPositive;
        result.cohen = cohen;
    }

    AgreementBlock& scott = result.scott;
    scott.total = n;
    scott.p0 = F32(double(sums.agreements) / double(n));
    scott.pe = peS;
    const float cS = F32(double{sums.f3} / (double(n) * n * n));
    const float kS = F32((double{scott.p0} - peS) / (1 - double{peS}));
    const float vS = F32((1 / (double(n) * (1 - double{peS}) * (1 - double{peS}))) *
                         ((double{peS} - double{cS} * 2) + double{peS} * peS));
    const float sS = F32(std::sqrt(double{vS}));
    scott.kappa = {kS, sS, double{kS} / sS};
    return result;
}

}  // namespace ratemark
