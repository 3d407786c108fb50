/*
 * Turns an analysis record into a methods and results paragraph with its reference list, in German
 * or English. GatherMethodsFacts first reduces the record to facts; Paragraph then writes one
 * group of sentences after another, choosing words and leaving out clauses by what the facts
 * contain. All sentences share one writer and one Citations object, so the works listed at the end
 * depend on which branches ran. Numbers are handed to the writer together with their source,
 * either a JSON pointer or one of the "=" markers for derived values.
 */
#include "output/methods_text.h"

#include <functional>
#include <string>

#include "output/methods_facts.h"
#include "output/methods_references.h"
#include "output/methods_writer.h"

namespace ratemark {
namespace {

using agreement::AlphaMetric;
using agreement::WeightScheme;

// The paragraph's sentences, each from the facts; every word in both languages side by side.
class Paragraph {
public:
    // Only a reference to the facts is kept, so they must outlive this object. The options go
    // straight to the writer.
    Paragraph(const MethodsFacts& facts, const MethodsOptions& options) : facts_(facts), w_(options) {}

    // Methods come first, then results, each step ending in a period and a space so that the next
    // can start directly. The reference list must follow all sentences, because they fill
    // citations_. Meant to be called once per object, as it closes the paragraph and finishes the
    // writer.
    MethodsDocument Write() {
        Data();
        MissingCodes();
        Coefficients();
        Weights();
        IccChoice();
        Intervals();
        AlphaFigures();
        MultiCoderFigures();
        PairFigures();
        WeightedFigures();
        IccFigures();
        PrevalenceEffect();
        w_.EndParagraph();
        citations_.WriteReferenceList(w_);
        return w_.Finish();
    }

private:
    bool German() const { return w_.German(); }

    // "3 coders", "1 coder".
    void Counted(const std::string& source, int64_t count, std::string_view germanOne, std::string_view germanMany,
                 std::string_view englishOne, std::string_view englishMany) {
        w_.Count(source, count);
        w_.Text(" ");
        // Zero takes the plural, as in "0 coders".
        if (count == 1) {
            w_.Say(germanOne, englishOne);
        } else {
            w_.Say(germanMany, englishMany);
        }
    }

    // "<name> <symbol> is not defined (<why>)".
    void NotDefined(const std::function<void()>& name, std::optional<StatSymbol> symbol, const agreement::Reason& why) {
        // The name arrives as a callback since it writes to the writer itself, in the current
        // language, and must do so at this point of the sentence.
        name();
        if (symbol) {
            w_.Text(" ");
            w_.Symbol(*symbol);
        }
        w_.Say(" ist nicht definiert (", " is not defined (");
        w_.Reason(why);
        w_.Text(")");
    }

    // "<name> = .612, 95% CI [.500, .720] (<aside>)", "<name> = .612 (<aside>; <why no
    // interval>)" or "<name> is not defined (<why>)".
    void Figure(const std::function<void()>& name, const SourcedFigure& sourced, std::optional<StatSymbol> symbol = {},
                const std::function<void()>& aside = {}) {
        const agreement::Figure& figure = sourced.figure;
        // One reason field serves two cases: without an estimate it explains the missing figure,
        // with an estimate it explains the missing interval. In the first case the aside is
        // dropped as well, because there is no value for it to accompany.
        if (!figure.estimate) {
            NotDefined(name, symbol, figure.reason);
            return;
        }
        name();
        if (symbol) {
            w_.Text(" ");
            w_.Statistic(*symbol, sourced.source + "/estimate", *figure.estimate);
        } else {
            // Statistic writes the relation sign along with the symbol. A figure named in words,
            // such as AC1, has no symbol and needs the sign written here.
            w_.Text(" = ");
            w_.Coefficient(sourced.source + "/estimate", *figure.estimate);
        }
        if (figure.ci) {
            w_.Text(", ");
            // The interval has its own source because it may sit elsewhere in the analysis
            // document than the estimate.
            w_.Interval(facts_.confidencePercent, sourced.ciSource, *figure.ci);
        }
        // A missing interval without a reason is passed over in silence. Aside and reason share
        // one pair of parentheses: both give "(aside; reason)", one alone stands without the
        // semicolon, and with neither the parentheses vanish.
        const bool why = !figure.ci && !figure.reason.empty();
        if (!aside && !why) return;
        w_.Text(" (");
        if (aside) aside();
        if (aside && why) w_.Text("; ");
        if (why) w_.Reason(figure.reason);
        w_.Text(")");
    }

    // Sets the scale for all that follows: units, coders, categories, and the units with two or
    // more codes, which the bootstrap sentence later refers to by the same symbol.
    void Data() {
        w_.Say("Die Intercoder-Reliabilität wurde an ", "Intercoder reliability was assessed on ");
        w_.CountStatistic(StatSymbol::kN, "/units", facts_.units);
        w_.Text(" ");
        w_.Say(facts_.units == 1 ? "Einheit" : "Einheiten", facts_.units == 1 ? "unit" : "units");
        w_.Say(" bestimmt, die ", " coded by ");
        Counted(kSourceCoders, facts_.coders, "Codierer", "Codierer", "coder", "coders");
        w_.Text(" ");
        // German puts the verb after the categories ("3 Codierer 4 Kategorien zuordneten"),
        // English puts "into" before them. The word order differs, so Say alone cannot cover it;
        // the empty strings belong to the language not being written.
        if (German()) {
            Counted(kSourceCategories, facts_.categories, "Kategorie", "Kategorien", "", "");
            w_.Text(" zuordneten; ");
        } else {
            w_.Text("into ");
            Counted(kSourceCategories, facts_.categories, "", "", "category", "categories");
            w_.Text("; ");
        }
        w_.CountStatistic(StatSymbol::kNPrime, "/pairable_units", facts_.pairableUnits);
        w_.Say(" davon haben mindestens zwei Codes. ", " of them have at least two codes. ");
    }

    // With complete data the explanation of how the coefficients handle gaps is left out too,
    // along with its citations.
    void MissingCodes() {
        if (facts_.missingCodes == 0) {
            w_.Say("Kein Code fehlt. ", "No code is missing. ");
            return;
        }
        w_.Say("Von den ", "Of the ");
        // Possible codes count data rows, not units: 3 coders and 50 rows give 150, and 6 missing
        // codes are then 4 percent. Rows without any code are part of that base.
        w_.Count(kSourcePossibleCodes, facts_.possibleCodes);
        w_.Say(" möglichen Codes (", " possible codes (");
        w_.Count(kSourceCoders, facts_.coders);
        w_.Say(" Codierer", facts_.coders == 1 ? " coder" : " coders");
        w_.Markup(" \u00D7 ", " \u00D7 ", " $\\times$ ");
        w_.Count(kSourceRows, facts_.rows);
        // The two languages agree with different counts here. The German verb follows the number
        // of missing codes, the English noun the number of rows, so each argument has its own
        // condition.
        w_.Say(facts_.missingCodes == 1 ? " Datenzeilen) fehlt " : " Datenzeilen) fehlen ",
               facts_.rows == 1 ? " data row), " : " data rows), ");
        w_.Count(kSourceMissingCodes, facts_.missingCodes);
        w_.Text(" (");
        w_.Percent(kSourceMissingPercent, facts_.missingPercent);
        // The English verb comes after the count, whereas German has already written its verb
        // before it.
        w_.Say("); ", facts_.missingCodes == 1 ? ") is missing; " : ") are missing; ");
        w_.Symbol(StatSymbol::kAlpha);
        w_.Say(" nutzt jede Einheit mit mindestens zwei Codes ", " uses every unit with at least two codes ");
        citations_.Cite(w_, {Work::kKrippendorff2011});
        w_.Say(", ", ", and ");
        w_.Symbol(StatSymbol::kKappa);
        w_.Say(", AC1 und ", ", AC1 and ");
        w_.Symbol(StatSymbol::kPo);
        w_.Say(" behandeln fehlende Codes nach ", " treat missing codes as described by ");
        citations_.CiteNarrative(w_, Work::kGwet2014);
        w_.Text(". ");
    }

    // The German adjectives are inflected to fit "für ... Daten" and would be wrong in another
    // position. There is no default case, so a metric added to the enum needs its words here or
    // the sentence has a gap.
    void MetricWords() {
        switch (facts_.metric) {
            case AlphaMetric::kNominal: w_.Say("nominale", "nominal"); break;
            case AlphaMetric::kOrdinal: w_.Say("ordinale", "ordinal"); break;
            case AlphaMetric::kInterval: w_.Say("intervallskalierte", "interval"); break;
            case AlphaMetric::kRatio: w_.Say("verhältnisskalierte", "ratio"); break;
        }
    }

    // Names the coefficients and their sources whether or not each turns out to be defined; a
    // missing value is explained later, where its figure is reported. Since this step has no early
    // exit, the reference list is never empty.
    void Coefficients() {
        w_.Say("Berichtet werden Krippendorffs ", "We report Krippendorff's ");
        w_.Symbol(StatSymbol::kAlpha);
        w_.Say(" für ", " for ");
        MetricWords();
        w_.Say(" Daten ", " data ");
        citations_.Cite(w_, {Work::kKrippendorff2004, Work::kKrippendorff2011});
        w_.Text(", Fleiss' ");
        w_.Symbol(StatSymbol::kKappa);
        w_.Text(" ");
        citations_.Cite(w_, {Work::kFleiss1971});
        w_.Say(", Gwets AC1 ", ", Gwet's AC1 ");
        citations_.Cite(w_, {Work::kGwet2008});
        w_.Say(", die beobachtete Übereinstimmung ", ", the observed agreement ");
        w_.Symbol(StatSymbol::kPo);
        w_.Say(" (der mittlere Anteil übereinstimmender Codepaare je Einheit) sowie Cohens ",
               " (the mean share of agreeing pairs of codes within a unit) and Cohen's ");
        w_.Symbol(StatSymbol::kKappa);
        // With a single pair there is nothing to distribute over, so the phrase is left out.
        if (facts_.cohenKappa.pairs > 1) w_.Say(" für jedes Codiererpaar", " for each pair of coders");
        w_.Text(" ");
        citations_.Cite(w_, {Work::kCohen1960});
        w_.Text(". ");
    }

    // The German forms are dative because both callers put them after "mit". The custom matrix
    // brings its own article, as it is a singular noun among plurals.
    void SchemeWords(WeightScheme scheme) {
        switch (scheme) {
            case WeightScheme::kIdentity: w_.Say("Identitätsgewichten", "identity weights"); break;
            case WeightScheme::kLinear: w_.Say("linearen Gewichten", "linear weights"); break;
            case WeightScheme::kQuadratic: w_.Say("quadratischen Gewichten", "quadratic weights"); break;
            case WeightScheme::kOrdinal: w_.Say("ordinalen Gewichten", "ordinal weights"); break;
            case WeightScheme::kRadical: w_.Say("Wurzelgewichten", "radical (square-root) weights"); break;
            case WeightScheme::kRatio: w_.Say("Verhältnisgewichten", "ratio weights"); break;
            case WeightScheme::kCircular: w_.Say("zirkulären Gewichten", "circular weights"); break;
            case WeightScheme::kBipolar: w_.Say("bipolaren Gewichten", "bipolar weights"); break;
            case WeightScheme::kCustom: w_.Say("einer eigenen Gewichtsmatrix", "a custom weight matrix"); break;
        }
    }

    void SchemeList() {
        for (size_t i = 0; i < facts_.weighted.size(); ++i) {
            // Only the last scheme is joined by "and": three schemes read "linear weights,
            // quadratic weights and ordinal weights", two have no comma, and one has no separator.
            if (i > 0) w_.Say(i + 1 == facts_.weighted.size() ? " und " : ", ", i + 1 == facts_.weighted.size() ? " and " : ", ");
            SchemeWords(facts_.weighted[i].scheme);
        }
    }

    // Lists all requested schemes, including any that were refused; WeightedFigures gives the
    // reason for those.
    void Weights() {
        if (facts_.weighted.empty()) return;
        w_.Say("Für teilweise Übereinstimmung zwischen Kategorien ", "For partial agreement between categories ");
        citations_.Cite(w_, {Work::kGwet2014});
        w_.Say(" kommen mit ", " we add, under ");
        SchemeList();
        w_.Say(" das gewichtete Fleiss' ", ", the weighted Fleiss' ");
        w_.Symbol(StatSymbol::kKappa);
        w_.Say(", Gwets AC2 und das gewichtete Cohens ", ", Gwet's AC2 and the weighted Cohen's ");
        w_.Symbol(StatSymbol::kKappa);
        if (facts_.cohenKappa.pairs > 1) w_.Say(" der Paare", " of the pairs");
        w_.Text(" ");
        citations_.Cite(w_, {Work::kCohen1968});
        w_.Say(" hinzu. ", ". ");
    }

    // The facts carry an ICC only for interval and ratio metrics, where codes can be treated as
    // numbers. The same test governs the ICC clause in Intervals and the result in IccFigures, so
    // method and figure appear or vanish together.
    void IccChoice() {
        if (!facts_.icc) return;
        w_.Say("Mit den Codes als Zahlen kommt die Intraklassenkorrelation ICC(A,1) für die absolute Übereinstimmung "
               "einzelner Codierer im zweifaktoriellen Modell mit zufälligen Effekten hinzu ",
               "Taking the codes as numbers, we add the intraclass correlation ICC(A,1) for the absolute agreement "
               "of single coders under a two-way random-effects model ");
        citations_.Cite(w_, {Work::kMcGrawWong1996, Work::kShroutFleiss1979});
        w_.Text(". ");
    }

    // Builds one long sentence from clauses joined by semicolons, each naming how one group of
    // intervals is computed. A later clause begins with its own semicolon, so it can be skipped
    // without leaving stray punctuation.
    void Intervals() {
        const agreement::AlphaBootstrap& bootstrap = facts_.bootstrap;
        if (bootstrap.ci) {
            w_.Say("Das ", "The ");
            w_.Level(facts_.confidencePercent);
            w_.Say("-Konfidenzintervall von ", " confidence interval of ");
            w_.Symbol(StatSymbol::kAlpha);
            w_.Say(" ist das Perzentilintervall aus ", " is the percentile interval of ");
            w_.Count("/study/alpha_bootstrap/replicates", bootstrap.replicates);
            w_.Say(" Bootstrap-Stichproben der ", " bootstrap samples of the ");
            w_.Symbol(StatSymbol::kNPrime);
            w_.Say(" Einheiten", " units");
            // Samples without a defined alpha are mentioned only if there were some: with 1000
            // replicates and 998 valid, the text adds that 998 gave a defined value.
            if (bootstrap.valid < bootstrap.replicates) {
                w_.Say(", von denen ", ", ");
                w_.Count("/study/alpha_bootstrap/valid", bootstrap.valid);
                w_.Say(" ein definiertes ", " of which gave a defined ");
                w_.Symbol(StatSymbol::kAlpha);
                w_.Say(" ergaben", "");
            }
            w_.Say(" (Startwert ", " (seed ");
            // The seed is reported so that a reader can repeat the resampling; it goes out as an
            // identifier, not as a count.
            w_.Identifier("/study/alpha_bootstrap/seed", bootstrap.seed);
            w_.Text("; ");
            citations_.CiteWithin(w_, {Work::kHayesKrippendorff2007});
            w_.Text(")");
        } else {
            w_.Say("Für ", "");
            w_.Symbol(StatSymbol::kAlpha);
            w_.Say(" gibt es kein Konfidenzintervall (", " has no confidence interval (");
            // If alpha itself is undefined, that is the cause to report. The bootstrap's reason
            // matters only when the estimate exists and just the interval is missing.
            w_.Reason(facts_.alpha.figure.estimate ? bootstrap.reason : facts_.alpha.figure.reason);
            w_.Text(")");
        }
        // Student's t needs n ≥ 2; with fewer units no figure has an interval to explain.
        if (facts_.units >= 2) {
            w_.Say("; die Intervalle von ", "; the intervals of ");
            w_.Symbol(StatSymbol::kPo);
            w_.Text(", ");
            w_.Symbol(StatSymbol::kKappa);
            w_.Say(" und AC1", " and AC1");
            if (!facts_.weighted.empty()) w_.Say(" sowie der gewichteten Koeffizienten", " and of the weighted coefficients");
            w_.Say(" beruhen auf analytischen Standardfehlern ", " rest on analytic standard errors ");
            citations_.Cite(w_, {Work::kGwet2008, Work::kGwet2014});
            w_.Say(" und der ", " and Student's ");
            w_.Symbol(StatSymbol::kT);
            w_.Say("-Verteilung mit ", " distribution with ");
            // The degrees of freedom are one less than the units: 50 units give 49. The singular
            // below therefore tests for 2 units, not 1.
            w_.DegreesOfFreedom(kSourceDegreesOfFreedom, facts_.units - 1);
            const bool one = facts_.units == 2;
            w_.Say(one ? " Freiheitsgrad" : " Freiheitsgraden", one ? " degree of freedom" : " degrees of freedom");
        }
        // This clause appears for exactly one pair because OverPairs prints an interval only then.
        // For several pairs it reports a range without intervals, so there is no method to
        // explain.
        if (facts_.cohenKappa.pairs == 1) {
            w_.Say("; das von Cohens ", "; that of Cohen's ");
            w_.Symbol(StatSymbol::kKappa);
            if (!facts_.weighted.empty()) w_.Say(", gewichtet oder nicht,", ", weighted or not,");
            w_.Say(" auf dessen Standardfehler für große Stichproben ", " on its large-sample standard error ");
            citations_.Cite(w_, {Work::kFleissCohenEveritt1969});
            w_.Say(" und der Normalverteilung", " and the normal distribution");
        }
        if (facts_.icc) {
            w_.Say("; das der ICC auf der ", "; that of the ICC on the ");
            w_.Symbol(StatSymbol::kF);
            w_.Say("-Verteilung ", " distribution ");
            citations_.Cite(w_, {Work::kMcGrawWong1996});
        }
        w_.Text(". ");
    }

    // Figure covers an undefined alpha or a missing interval; the shares below the two thresholds
    // are an addition to a complete result.
    void AlphaFigures() {
        Figure([&] { w_.Say("Krippendorffs", "Krippendorff's"); }, facts_.alpha, StatSymbol::kAlpha);
        const agreement::AlphaBootstrap& bootstrap = facts_.bootstrap;
        // Both shares are dereferenced below, so both must be present. The interval is required
        // too, since without it the text has just said that the bootstrap gave none.
        if (facts_.alpha.figure.ci && bootstrap.belowPoint8 && bootstrap.belowPoint667) {
            w_.Say("; der Anteil der Bootstrap-Stichproben mit ", "; the share of bootstrap samples with ");
            // The threshold is a key in the analysis document, not a value, which is why it has a
            // marker as its source while the share has a pointer. The "<" replaces the usual
            // equals sign.
            w_.Statistic(StatSymbol::kAlpha, kSourceThreshold, 0.8, "<");
            w_.Say(" betrug ", " was ");
            w_.Coefficient("/study/alpha_bootstrap/q/0.8", *bootstrap.belowPoint8);
            w_.Text(" (");
            w_.Statistic(StatSymbol::kAlpha, kSourceThreshold, 0.667, "<");
            w_.Text(": ");
            w_.Coefficient("/study/alpha_bootstrap/q/0.667", *bootstrap.belowPoint667);
            w_.Text(")");
        }
        w_.Text(". ");
    }

    void MultiCoderFigures() {
        Figure([&] { w_.Say("Die beobachtete Übereinstimmung", "The observed agreement"); }, facts_.percentAgreement,
               StatSymbol::kPo);
        w_.Text("; ");
        const SourcedFigure& fleiss = facts_.fleissKappa;
        std::function<void()> expected;
        // An unset function counts as false in Figure, so without a chance agreement no empty
        // parentheses appear. The lambda is used before this method returns, which keeps its
        // captured references valid.
        if (fleiss.figure.pe) expected = [&] { w_.Statistic(StatSymbol::kPe, fleiss.source + "/pe", *fleiss.figure.pe); };
        Figure([&] { w_.Text("Fleiss'"); }, fleiss, StatSymbol::kKappa, expected);
        w_.Text("; ");
        // AC1 is passed without a symbol, as its name already stands for the coefficient.
        Figure([&] { w_.Say("Gwets AC1", "Gwet's AC1"); }, facts_.gwetAc1);
        w_.Text(". ");
    }

    // The figure over the pairs: with one pair its value and interval, with more the range of
    // the defined ones, and `mean` (Light's kappa) where given.
    void OverPairs(const std::function<void()>& name, const PairRange& range, const SourcedFigure* mean) {
        // No pair at all means fewer than two coders, so the reason is given here and need not be
        // stored in the range.
        if (range.pairs == 0) {
            NotDefined(name, StatSymbol::kKappa, agreement::kFewerThanTwoCoders);
            return;
        }
        // A single pair is its own lowest and highest, so lowest carries the complete figure with
        // its interval. An empty lowest means that the pair has no value, and the first missing
        // reason is then that pair's reason.
        if (range.pairs == 1) {
            if (range.lowest) {
                Figure(name, *range.lowest, StatSymbol::kKappa);
            } else {
                NotDefined(name, StatSymbol::kKappa, range.firstMissingReason);
            }
            return;
        }
        name();
        w_.Text(" ");
        w_.Symbol(StatSymbol::kKappa);
        // Several pairs may fail for different reasons; the text gives that of the first one.
        if (range.defined == 0) {
            w_.Say(" ist für keines der ", " is not defined for any of the ");
            w_.Count(kSourcePairs, static_cast<int64_t>(range.pairs));
            w_.Say(" Codiererpaare definiert (", " pairs of coders (");
            w_.Reason(range.firstMissingReason);
            w_.Text(")");
            return;
        }
        // With 2 of 3 pairs defined, the range covers those 2 and the remaining one is explained
        // by the first missing reason. The mean is not mentioned in this branch, because it
        // returns before reaching it.
        if (range.defined < range.pairs) {
            w_.Say(" ist für ", " is defined for ");
            w_.Count(kSourceDefinedPairs, static_cast<int64_t>(range.defined));
            w_.Say(" der ", " of the ");
            w_.Count(kSourcePairs, static_cast<int64_t>(range.pairs));
            w_.Say(" Codiererpaare definiert und lag dort zwischen ", " pairs of coders, where it ranged from ");
            // The unchecked access relies on the range's rule that lowest and highest are set,
            // with estimates, as soon as one pair is defined. The full range below relies on it
            // too.
            w_.Coefficient(range.lowest->source + "/estimate", *range.lowest->figure.estimate);
            w_.Say(" und ", " to ");
            w_.Coefficient(range.highest->source + "/estimate", *range.highest->figure.estimate);
            w_.Say("; für die übrigen nicht (", "; for the others it is not (");
            w_.Reason(range.firstMissingReason);
            w_.Text(")");
            return;
        }
        w_.Say(" lag über die ", " ranged over the ");
        w_.Count(kSourcePairs, static_cast<int64_t>(range.pairs));
        w_.Say(" Codiererpaare zwischen ", " pairs of coders from ");
        w_.Coefficient(range.lowest->source + "/estimate", *range.lowest->figure.estimate);
        w_.Say(" und ", " to ");
        w_.Coefficient(range.highest->source + "/estimate", *range.highest->figure.estimate);
        // The mean appears only when all pairs are defined and the caller supplied one. The source
        // is cited here and nowhere else, so the work enters the reference list only with this
        // clause.
        if (mean != nullptr && mean->figure.estimate) {
            w_.Say(", im Mittel bei ", ", with a mean of ");
            w_.Coefficient(mean->source + "/estimate", *mean->figure.estimate);
            w_.Say(" (Lights ", " (Light's ");
            w_.Symbol(StatSymbol::kKappa);
            w_.Text("; ");
            citations_.CiteWithin(w_, {Work::kLight1971});
            w_.Text(")");
        }
    }

    void PairFigures() {
        // The unweighted pairs are the only ones with a mean to report. OverPairs drops it for a
        // single pair, where it would merely repeat the value.
        OverPairs([&] { w_.Say("Cohens", "Cohen's"); }, facts_.cohenKappa, &facts_.lightKappa);
        w_.Text(". ");
    }

    // Writes one sentence per scheme, in the order in which Weights introduced them.
    void WeightedFigures() {
        for (const WeightedFacts& weighted : facts_.weighted) {
            w_.Say("Mit ", "Under ");
            SchemeWords(weighted.scheme);
            // A refused scheme has no figures to show, so the sentence ends with the reason and
            // the loop goes on to the next scheme. The opening words above fit both outcomes.
            if (!weighted.refused.empty()) {
                w_.Say(" ist keine gewichtete Kennzahl definiert (", " no weighted figure is defined (");
                w_.Reason(weighted.refused);
                w_.Text("). ");
                continue;
            }
            w_.Say(": gewichtetes Fleiss'", ", the weighted Fleiss'");
            const SourcedFigure& fleiss = weighted.fleissKappa;
            std::function<void()> agreements;
            // Observed and chance agreement are shown together or not at all, because the lambda
            // dereferences both. They are given here since weights change both values, while the
            // unweighted observed agreement has already been reported on its own.
            if (fleiss.figure.pa && fleiss.figure.pe) {
                agreements = [&] {
                    w_.Statistic(StatSymbol::kPo, fleiss.source + "/pa", *fleiss.figure.pa);
                    w_.Text(", ");
                    w_.Statistic(StatSymbol::kPe, fleiss.source + "/pe", *fleiss.figure.pe);
                };
            }
            // The name is empty because the sentence has just written it, in a form that depends
            // on the language; Figure continues with the symbol.
            Figure([] {}, fleiss, StatSymbol::kKappa, agreements);
            w_.Text("; ");
            Figure([&] { w_.Say("Gwets AC2", "Gwet's AC2"); }, weighted.gwetAc2);
            w_.Text("; ");
            // No mean is passed, so several pairs show just their range.
            OverPairs([&] { w_.Say("das gewichtete Cohens", "the weighted Cohen's"); }, weighted.cohenKappa, nullptr);
            w_.Text(". ");
        }
    }

    void IccFigures() {
        if (!facts_.icc) return;
        Figure([&] { w_.Text("ICC(A,1)"); }, facts_.icc->figure);
        // The units are named only next to a value. If the ICC is undefined, Figure has already
        // given the reason and a unit count would have nothing to describe.
        if (facts_.icc->figure.figure.estimate) {
            w_.Say(", über die ", ", over the ");
            w_.Count("/study/icc/units", facts_.icc->units);
            w_.Say(" Einheiten, die jeder Codierer codierte", " units coded by every coder");
            // The analysis keeps units coded by all coders: of 50 units with 4 incomplete ones,
            // the text reports 46 and says that 4 were left out.
            if (facts_.icc->droppedUnits > 0) {
                w_.Say(" (ohne ", " (leaving out ");
                w_.Count("/study/icc/dropped_units", facts_.icc->droppedUnits);
                const bool one = facts_.icc->droppedUnits == 1;
                w_.Say(one ? " Einheit mit fehlendem Code)" : " Einheiten mit fehlendem Code)",
                       one ? " unit with a missing code)" : " units with a missing code)");
            }
        }
        w_.Text(". ");
    }

    void PrevalenceEffect() {
        // The facts decide whether the effect deserves a sentence. The estimates of Fleiss' kappa,
        // the observed agreement and AC1 are dereferenced below without a test, so prevalence may
        // be set only when all three are defined.
        if (!facts_.prevalence) return;
        const PrevalenceFacts& prevalence = *facts_.prevalence;
        w_.Say("Da ", "With ");
        w_.Percent(prevalence.shareSource, prevalence.sharePercent);
        w_.Say(" aller Codes auf Kategorie ", " of all codes in category ");
        w_.Code(prevalence.codeSource, prevalence.code);
        w_.Say(" entfallen, liegt ", ", ");
        w_.Symbol(StatSymbol::kKappa);
        w_.Text(" (");
        w_.Coefficient(facts_.fleissKappa.source + "/estimate", *facts_.fleissKappa.figure.estimate);
        w_.Say(") weit unter der beobachteten Übereinstimmung (", ") lies far below the observed agreement (");
        w_.Coefficient(facts_.percentAgreement.source + "/estimate", *facts_.percentAgreement.figure.estimate);
        w_.Say("), eine Folge der ungleichen Prävalenz der Kategorien ",
               "), an effect of the unequal prevalence of the categories ");
        citations_.Cite(w_, {Work::kFeinsteinCicchetti1990});
        // Example with two categories at 95 and 5 percent, no missing codes and an observed
        // agreement of .92: Fleiss' chance agreement is .9025 + .0025 = .905, so kappa is .015 /
        // .095 = .16. The chance agreement of AC1 is 2 × .95 × .05 = .095, which gives .825 / .905
        // = .91.
        w_.Say("; Gwets AC1, dessen Zufallsübereinstimmung sinkt, wenn eine Kategorie überwiegt, beträgt ",
               "; Gwet's AC1, whose chance agreement shrinks as one category dominates, is ");
        w_.Coefficient(facts_.gwetAc1.source + "/estimate", *facts_.gwetAc1.figure.estimate);
        w_.Text(" ");
        citations_.Cite(w_, {Work::kGwet2008});
        w_.Text(". ");
    }

    const MethodsFacts& facts_;
    MethodsWriter w_;
    // Filled as a side effect of the sentences and read once at the end.
    Citations citations_;
};

}  // namespace

// Matches exactly and in lower case: "EN" or an empty name gives no value, and the caller decides
// whether that is an error or a default.
std::optional<MethodsLanguage> ParseMethodsLanguage(std::string_view name) {
    if (name == "de") return MethodsLanguage::kGerman;
    if (name == "en") return MethodsLanguage::kEnglish;
    return std::nullopt;
}

// Follows the same exact matching as the language names.
std::optional<MethodsFormat> ParseMethodsFormat(std::string_view name) {
    if (name == "plain") return MethodsFormat::kPlain;
    if (name == "markdown") return MethodsFormat::kMarkdown;
    if (name == "latex") return MethodsFormat::kLatex;
    return std::nullopt;
}

// The facts are a named local because Paragraph refers to them until Write returns. The finished
// document is returned by value.
MethodsDocument ComposeMethods(const agreement::AnalysisRecord& record, const MethodsOptions& options) {
    const MethodsFacts facts = GatherMethodsFacts(record);
    return Paragraph(facts, options).Write();
}

// For callers that need just the wording; the rest of the document is discarded.
std::string MethodsText(const agreement::AnalysisRecord& record, const MethodsOptions& options) {
    return ComposeMethods(record, options).text;
}

}  // namespace ratemark
