// A pair's Cohen's kappa (over its common categories) and Scott's pi (over all its units).
#include <cmath>
#include <string>

#include "float_store.h"
#include "messages.h"
#include "number_format.h"
#include "steps.h"

namespace ratemark {
namespace {

// The literal breaks after \xDC because a hex escape takes in every hex digit behind it, and the b
// and e of the word are hex digits. The byte is Ü in Windows-1252.
constexpr std::string_view kAgreements = "\n\xDC" "bereinstimmungen: ";
constexpr std::string_view kBlankLine = "\n ";
constexpr std::string_view kTotal = "\n  Gesamtzahl paarweise Beobachtungen:   ";
constexpr std::string_view kCohenObserved = "\n           \xDC" "bereinstimmung (p0(Cohen) = ";
constexpr std::string_view kCohenExpected = "\nErwartete \xDC" "bereinstimmung (pe(Cohen)) = ";
constexpr std::string_view kNoCohen = "\nKeine gemeinsamen Kategorien nach Cohen!";
constexpr std::string_view kScottObserved = "\n          \xDC" "bereinstimmung (p0(Scott)) = ";
constexpr std::string_view kScottExpected = "\nErwartete \xDC" "bereinstimmung (pe(Scott)) = ";
constexpr std::string_view kCohenKappa = "\n\n                        kappa (Cohen) = ";
constexpr std::string_view kScottKappa = "\n\n                        kappa (Scott) = ";
constexpr std::string_view kDeviation = "\n                   Standardabweichung = ";
constexpr std::string_view kZValue = "\n                     z-Wert (kappa=0) = ";
constexpr std::string_view kPercent = "%";

// Sums over the categories of a pair, each kept as a 32-bit float.
struct CategorySums {
    int32_t agreements = 0;  // A
    float p = 0.0f;          // sum of a_k * b_k
    float q = 0.0f;          // sum of a_k * b_k * (a_k + b_k)
    float f2 = 0.0f;         // sum of f_k^2
    float f3 = 0.0f;         // sum of f_k^3 / 8

    void AddJointFrequency(float f) {
        // f is a category's row sum plus its column sum: sums of 3 and 5 give f = 8 and add 64 to
        // f2 and 512 / 8 = 64 to f3. Results are stored back as float, so merging or reordering
        // steps can change the last digits.
        f2 = F32(double{f2} + double{f} * f);
        f3 = F32(double{f3} + double{F32(double{f} * f * f / 8)});
    }
};

// Kappa, its standard deviation under kappa = 0 and the z value, as three report lines.
void AppendKappaLines(std::string& out, std::string_view kappaLabel, float kappa,
                      float deviation, double z) {
    out.append(kappaLabel);
    AppendFixed(out, kappa, 6);
    out.append(kDeviation);
    AppendFixed(out, deviation, 6);
    out.append(kZValue);
    AppendFixed(out, z, 6);
}

}  // namespace

// Needs the table's counts, sums and common sums already computed. Returns 1 when the pair's whole
// block is in the report, 0 when the category list is full or Cohen's kappa is not positive.
int32_t ComputePairKappa(RunContext& context, PairRecord& record) {
    const CrossTable& t = record.table;
    const int32_t rows = record.rowCategoryCount;
    const int32_t columns = record.columnCategoryCount;
    const int32_t common = record.commonCategoryCount;
    CategoryList& categories = *record.categories;
    const int32_t n = t.GrandTotal();
    record.pairTotal = n;

    // Codes of this pair join the run's list; a full list undoes this pair's additions.
    const int32_t listCountBefore = categories.Count();
    const auto registerCode = [&](int32_t code) {
        return categories.Register(code) != CategoryList::Registration::kFull;
    };
    const auto failFullList = [&] {
        categories.TruncateTo(listCountBefore);
        context.Show(messages::kTooManyCategories);
        return 0;
    };

    CategorySums sums;
    // Position k stands for the same code on both margins up to K, which makes Count(k, k) an
    // agreement. Common codes register first, then the row coder's own, then the column coder's;
    // the list keeps that order.
    for (int32_t k = 1; k <= common; ++k) {
        sums.agreements += t.Count(k, k);
        const int32_t a = t.CommonRowSum(k);
        const int32_t b = t.CommonColumnSum(k);
        sums.p = F32(double{sums.p} + double(a * b));
        sums.q = F32(double{sums.q} + double(a) * double(b) * double(a + b));
        sums.AddJointFrequency(F32(double(t.RowSum(k) + t.ColumnSum(k))));
        if (!registerCode(t.RowCode(k))) return failFullList();
    }
    const int32_t m = t.CommonTotal();
    // A category that only one coder used has a single margin, which is its whole joint frequency:
    // it enters Scott's chance agreement but not Cohen's.
    for (int32_t k = common + 1; k <= rows; ++k) {
        sums.AddJointFrequency(F32(double(t.RowSum(k))));
        if (!registerCode(t.RowCode(k))) return failFullList();
    }
    for (int32_t k = common + 1; k <= columns; ++k) {
        sums.AddJointFrequency(F32(double(t.ColumnSum(k))));
        if (!registerCode(t.ColumnCode(k))) return failFullList();
    }

    // With n = 10 and joint frequencies 12 and 8, f2 = 144 + 64 = 208 and peS = 208 / 400 = 0.52.
    const float peS = F32(double{sums.f2} / double{F32(double(n) * 4 * double(n))});

    std::string block;
    block.append(kAgreements);
    AppendInteger(block, sums.agreements);
    block.append(kBlankLine);

    // With no unit in the common categories Cohen's figures would divide by zero, so a note
    // replaces them and Scott's part still runs.
    if (m > 0) {
        const float peC = F32(double{sums.p} / double{F32(double(m * m))});
        const float p0C = F32(double(sums.agreements) / double(m));
        block.append(kTotal);
        AppendInteger(block, m);
        block.append(kCohenObserved);
        AppendGeneral(block, F32(double{p0C} * 100));
        block.append(kPercent).append(kCohenExpected);
        AppendGeneral(block, F32(double{peC} * 100));
        block.append(kPercent);
        record.p0Cohen = p0C;
        record.peCohen = peC;

        // Common margins 6, 4 and 5, 5 with 7 agreements give m = 10, peC = 50 / 100 = 0.5, p0C =
        // 0.7 and kC = 0.4. A single common category gives peC = 1 and so 0 / 0, the NaN case
        // below.
        const float kC = F32((double{p0C} - peC) / (1 - double{peC}));
        if (kC <= 0.0f) {  // NaN is not <= 0 and goes on
            // The Cohen lines gathered so far still reach the report, but Scott's part is left
            // out.
            context.report.Append(block);
            context.Show(messages::kKappaNotPositive);
            return 0;
        }
        const float cC = F32(double{sums.q} / (double(m) * m * m));
        // For the same margins q = 30 * 11 + 20 * 9 = 510, cC = 0.51 and vC = 0.4 * 0.24 = 0.096,
        // so zC is about 0.4 / 0.31 = 1.29.
        const float vC = F32((1 / (double(m) * (1 - double{peC}) * (1 - double{peC}))) *
                             ((double{peC} - cC) + double{peC} * peC));
        const float sC = F32(std::sqrt(double{vC}));
        const double zC = double{kC} / sC;
        AppendKappaLines(block, kCohenKappa, kC, sC, zC);
    } else {
        block.append(kNoCohen);
    }

    const float p0S = F32(double(sums.agreements) / double(n));
    const float cS = F32(double{sums.f3} / (double(n) * n * n));
    block.append(kBlankLine).append(kTotal);
    AppendInteger(block, n);
    block.append(kScottObserved);
    AppendFixed(block, double{p0S} * 100, 2, 4);
    block.append(kPercent).append(kScottExpected);
    AppendFixed(block, double{peS} * 100, 2, 4);
    block.append(kPercent);
    record.p0Scott = p0S;
    record.peScott = peS;

    // Unlike Cohen's, this kappa has no sign test: a zero or negative value is printed and the
    // pair still counts.
    const float kS = F32((double{p0S} - peS) / (1 - double{peS}));
    // Both coders share one pooled proportion per category here, so Cohen's product of two margins
    // and their sum becomes twice a cube, hence cS * 2.
    const float vS = F32((1 / (double(n) * (1 - double{peS}) * (1 - double{peS}))) *
                         ((double{peS} - double{cS} * 2) + double{peS} * peS));
    const float sS = F32(std::sqrt(double{vS}));
    const double zS = double{kS} / sS;
    AppendKappaLines(block, kScottKappa, kS, sS, zS);

    context.report.Append(block);
    return 1;
}

}  // namespace ratemark
