/*
 * Turns the records of a classic run into the text blocks of a German report, each appended to a
 * string the caller owns. The public functions write fixed labels and hand numbers to the
 * formatting helpers, which put words in place of a NaN. Coder names pass through ReportName
 * before they enter a block. A pair's blocks come in the order heading, cross table, legend,
 * coefficients, and the summary closes with the reference line. Nothing is stored between calls,
 * so the order of blocks is up to the caller.
 */
#include "output/classic_report.h"

#include <algorithm>
#include <cmath>

#include "text/windows_1252.h"
#include "output/number_format.h"
#include "output/shown_text.h"

namespace ratemark {
namespace {

// The header.
constexpr std::string_view kCoderLine = "\nCodierer: ";
constexpr std::string_view kCoderCountLine = "\nAnzahl Codierer: ";
constexpr std::string_view kRowCountLine = "\nAnzahl Datenzeilen: ";
constexpr std::string_view kAfterRowCount = "   ";

// A pair's heading and cross table.
constexpr std::string_view kPairHeadingStart = "\n \n \n=== Paar ";
constexpr std::string_view kPairHeadingMiddle = " (Spalten), ";
constexpr std::string_view kPairHeadingEnd = " (Zeilen) ===\n \n";
constexpr std::string_view kTableTitle = "Kodierungen: \n";
constexpr std::string_view kTableHeaderStart = "Code";
constexpr std::string_view kTableHeaderEnd = " Sum\n";
constexpr std::string_view kSumRowStart = "Sum ";
constexpr std::string_view kLegendTitle = "Kategorien:\n";
constexpr std::string_view kLegendEquals = " = ";

// A pair's coefficients (Windows-1252: \xDC is Ü).
constexpr std::string_view kAgreements = "\n\xDC" "bereinstimmungen: ";
constexpr std::string_view kBlankLine = "\n ";
// Labels from here on mostly begin with their own line feed instead of ending with one. A figure
// is therefore closed by the label that follows it, and a line feed added after a figure would
// show up as an extra empty line.
constexpr std::string_view kTotal = "\n  Gesamtzahl paarweise Beobachtungen:   ";
// The literal is split after \xDC because a hex escape takes in every hex digit behind it. Joined
// to "bereinstimmung", the escape would swallow the b and the e and no longer fit one byte. The
// labels with \xFC before "ber" are split for the same reason.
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

// The summary over all pairs (\xFC is ü).
constexpr std::string_view kSummaryHeadingStart = "\n \n \n=== Alle ";
constexpr std::string_view kSummaryHeadingEnd = " Paare === \n";
constexpr std::string_view kAllCohenObserved =
    "\n          \xDC" "bereinstimmung (p0(Cohen)) \xFC" "ber alle Paare = ";
constexpr std::string_view kAllCohenExpected =
    "\nErwartete \xDC" "bereinstimmung (pe(Cohen)) \xFC" "ber alle Paare = ";
constexpr std::string_view kAllCohenKappa = "\n\n                        kappa (Cohen) \xFC" "ber alle Paare = ";
constexpr std::string_view kAllDeviation = "\n                                   Standardabweichung = ";
constexpr std::string_view kAllZValue = "\n                                     z-Wert (kappa=0) = ";
constexpr std::string_view kCategoriesLine = "\n \nSaemtliche Kategorien: ";
constexpr std::string_view kFrequenciesLine = "\nGlobale Haeufigkeiten: ";
constexpr std::string_view kObservationsLine = "\nSumme aller paarweisen Beobachtungen: ";
constexpr std::string_view kUnsharedHint =
    "\n--> Hinweis: Kategorien aller Paare verschieden, kappa (Scott) wird gemittelt!";
constexpr std::string_view kScottSeparator = "\n  ";
constexpr std::string_view kAllScottObserved =
    "\n          \xDC" "bereinstimmung (p0(Scott)) \xFC" "ber alle Paare = ";
constexpr std::string_view kAllScottExpected =
    "\nErwartete \xDC" "bereinstimmung (pe(Scott)) \xFC" "ber alle Paare = ";
constexpr std::string_view kAllScottKappa = "\n\n                        kappa (Scott) \xFC" "ber alle Paare = ";

// A figure whose arithmetic divided 0 by 0 (every unit agrees by chance alone, or no unit
// counts) has no value: the report says so in words instead of printing NaN.
constexpr std::string_view kNotDefined = "nicht definiert";

// Only NaN is replaced by words; an infinity still goes to AppendFixed as a number. The words take
// no notice of decimals or width.
void AppendFixedFigure(std::string& out, double value, int decimals, int width = 0) {
    if (std::isnan(value)) {
        out.append(kNotDefined);
    } else {
        AppendFixed(out, value, decimals, width);
    }
}

// The counterpart of AppendFixedFigure for the summary, whose kappas, deviations and z values are
// printed in general form instead of with six decimals.
void AppendGeneralFigure(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append(kNotDefined);
    } else {
        AppendGeneral(out, value);
    }
}

// A percentage in the form `append` gives, its "%" only beside a number.
template <typename Append>
void AppendPercentFigure(std::string& out, double percent, Append append) {
    if (std::isnan(percent)) {
        out.append(kNotDefined);
        return;
    }
    append(out, percent);
    out.append(kPercent);
}

// Kappa, its standard deviation under kappa = 0 and the z value, as three report lines.
void AppendKappaLines(std::string& out, std::string_view kappaLabel, const KappaFigures& k) {
    // Only the kappa label differs between Cohen and Scott; the other two labels are shared. Each
    // of the three figures is tested for NaN on its own, so one line can hold a number while the
    // next says that its figure is not defined.
    out.append(kappaLabel);
    AppendFixedFigure(out, k.kappa, 6);
    out.append(kDeviation);
    AppendFixedFigure(out, k.deviation, 6);
    out.append(kZValue);
    AppendFixedFigure(out, k.z, 6);
}

// Agreements of the summary are printed as percentages in the stream's default form.
void AppendPercent(std::string& out, float agreement) {
    // The product is formed in double and then rounded back to float, so that the formatter sees a
    // value of float precision. For example, 0.8f is really 0.8000000119, times 100 gives
    // 80.00000119, and the nearest float to that is exactly 80. A NaN survives both steps and is
    // caught in AppendPercentFigure.
    AppendPercentFigure(out, static_cast<float>(double{agreement} * 100),
                        [](std::string& text, double value) { AppendGeneral(text, value); });
}

// A coder's name as the report holds it: a control character (a line feed, an escape
// sequence, a NUL) would break the report's lines or reach the terminal of whoever reads it,
// so it is shown as "?", like a character that Windows-1252 cannot hold.
std::string ReportName(std::string_view utf8) { return Utf8ToWindows1252(ShownText(utf8)); }

}  // namespace

// Writes as much of the header as the record holds: the names, then their count, then the number
// of data rows. Each of the later parts is reached only if the one before it was complete.
void AppendHeader(std::string& out, const ClassicHeader& header) {
    for (const std::string& name : header.coderNames) {
        out.append(kCoderLine).append(ReportName(name));
    }
    // With an incomplete list the names at hand still appear, but no count, since the size of the
    // list would not be the number of coders.
    if (!header.namesComplete) return;
    out.append(kCoderCountLine);
    AppendInteger(out, static_cast<int32_t>(header.coderNames.size()));
    // The row count label starts with a line feed too, so this one leaves an empty line between
    // the two counts. Without a row count it ends the header.
    out.append("\n");
    if (!header.rowCount) return;
    out.append(kRowCountLine);
    AppendInteger(out, *header.rowCount);
    out.append(kAfterRowCount);
}

void AppendPairHeading(std::string& out, std::string_view columnCoderName, std::string_view rowCoderName) {
    // The column coder is named first and the row coder second. This must match the orientation of
    // the cross table, because the heading tells the reader which coder is on which side.
    out.append(kPairHeadingStart)
        .append(ReportName(columnCoderName))
        .append(kPairHeadingMiddle)
        .append(ReportName(rowCoderName))
        .append(kPairHeadingEnd);
}

void AppendCrossTable(std::string& out, const CrossTable& table) {
    // Rows and columns are numbered from 1 in the accessors of CrossTable, so the loops run up to
    // and including the counts. The two sides have separate code lists, and the table need not be
    // square.
    const int32_t rows = table.RowCount();
    const int32_t columns = table.ColumnCount();
    out.append(kTableTitle).append(kTableHeaderStart);
    for (int32_t c = 1; c <= columns; ++c) AppendIntegerField(out, table.ColumnCode(c));
    out.append(kTableHeaderEnd);
    for (int32_t r = 1; r <= rows; ++r) {
        AppendIntegerField(out, table.RowCode(r));
        for (int32_t c = 1; c <= columns; ++c) AppendIntegerField(out, table.Count(r, c));
        AppendIntegerField(out, table.RowSum(r));
        out.append("\n");
    }
    // The sum row's label is four characters long, like "Code" in the header row, so the integer
    // fields of both rows start at the same offset. The grand total lands in the corner under the
    // row sums.
    out.append(kSumRowStart);
    for (int32_t c = 1; c <= columns; ++c) AppendIntegerField(out, table.ColumnSum(c));
    AppendIntegerField(out, table.GrandTotal());
    out.append("\n");
}

// The labels must be sorted by code in ascending order, because they are looked up by binary
// search.
void AppendCategoryLegend(std::string& out, const CrossTable& table,
                          const std::vector<std::pair<int32_t, std::string>>& labels) {
    if (labels.empty()) return;
    // A code can occur on one side of the table or on both, so the two lists are merged. Row codes
    // 1, 3 and column codes 1, 2 become 1, 1, 2, 3 after sorting and 1, 2, 3 after unique, which
    // only drops neighbours that are equal and so needs the sort first.
    std::vector<int32_t> codes(table.RowCodes().begin(), table.RowCodes().end());
    codes.insert(codes.end(), table.ColumnCodes().begin(), table.ColumnCodes().end());
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    bool first = true;
    for (const int32_t code : codes) {
        const auto label = std::lower_bound(labels.begin(), labels.end(), code,
                                            [](const auto& entry, int32_t wanted) { return entry.first < wanted; });
        // The search gives the first entry whose code is not smaller than the wanted one, which
        // may be a larger code. With labels for 1 and 4, a search for 3 lands on 4, and code 3 is
        // left out.
        if (label == labels.end() || label->first != code) continue;
        // The title waits for the first label that is found, so a table whose codes all lack
        // labels gets no empty legend.
        if (first) out.append(kLegendTitle);
        first = false;
        AppendIntegerField(out, code);
        out.append(kLegendEquals).append(Utf8ToWindows1252(label->second)).append("\n");
    }
}

void AppendPairCoefficients(std::string& out, const PairCoefficients& p) {
    if (p.status == PairKappaStatus::kTooManyCategories) return;
    out.append(kAgreements);
    AppendInteger(out, p.agreements);
    out.append(kBlankLine);

    if (p.cohen) {
        const AgreementBlock& cohen = *p.cohen;
        out.append(kTotal);
        AppendInteger(out, cohen.total);
        out.append(kCohenObserved);
        AppendPercent(out, cohen.p0);
        out.append(kCohenExpected);
        AppendPercent(out, cohen.pe);
        // The observed and expected agreement are already in the block at this point; both kappas
        // and all of Scott's figures are left out.
        if (p.status == PairKappaStatus::kKappaNotPositive) return;  // the run stops here
        AppendKappaLines(out, kCohenKappa, cohen.kappa);
    } else {
        // Without a Cohen block only this sentence stands in its place, and Scott's figures follow
        // as usual.
        out.append(kNoCohen);
    }

    const AgreementBlock& scott = p.scott;
    out.append(kBlankLine).append(kTotal);
    AppendInteger(out, scott.total);
    // Scott's percentages have two decimals here, whereas Cohen's go through AppendPercent in
    // general form. They are also multiplied in double without the rounding back to float.
    const auto fixedPercent = [](std::string& text, double value) { AppendFixed(text, value, 2, 4); };
    out.append(kScottObserved);
    AppendPercentFigure(out, double{scott.p0} * 100, fixedPercent);
    out.append(kScottExpected);
    AppendPercentFigure(out, double{scott.pe} * 100, fixedPercent);
    AppendKappaLines(out, kScottKappa, scott.kappa);
}

void AppendSummary(std::string& out, const HubertSummary& s) {
    out.append(kSummaryHeadingStart);
    AppendInteger(out, s.pairCount);
    out.append(kSummaryHeadingEnd).append(kAllCohenObserved);
    AppendPercent(out, s.p0Cohen);
    out.append(kAllCohenExpected);
    AppendPercent(out, s.peCohen);
    out.append(kAllCohenKappa);
    AppendGeneralFigure(out, s.kappaCohen);
    out.append(kAllDeviation);
    AppendGeneralFigure(out, s.deviationCohen);
    out.append(kAllZValue);
    AppendGeneralFigure(out, s.zCohen);

    // This flag steers two places that belong together. With shared categories, the codes,
    // frequencies and total are listed here, and Scott's deviation and z value are printed below.
    // Without them the hint announces an averaged kappa, and those two lines are left out.
    if (s.sharedCategories) {
        out.append(kCategoriesLine);
        for (const int32_t code : s.categories) AppendIntegerField(out, code);
        out.append(kFrequenciesLine);
        for (const int32_t frequency : s.frequencies) AppendIntegerField(out, frequency);
        out.append(kObservationsLine);
        AppendGeneral(out, s.observationTotal);
    } else {
        out.append(kUnsharedHint);
    }

    out.append(kScottSeparator).append(kAllScottObserved);
    AppendPercent(out, s.p0Scott);
    out.append(kAllScottExpected);
    AppendPercent(out, s.peScott);
    out.append(kAllScottKappa);
    AppendGeneralFigure(out, s.kappaScott);
    if (s.sharedCategories) {
        out.append(kAllDeviation);
        AppendGeneralFigure(out, s.deviationScott);
        out.append(kAllZValue);
        AppendGeneralFigure(out, s.zScott);
    }
    // The summary brings its own reference line, so a caller that writes a summary must not add
    // the line again.
    out.append(kReferenceLine);
}

}  // namespace ratemark
