/*
 * Gives each missing figure a fixed constant to refer to, so callers pass a reason around rather
 * than build a text. The constants are inline, so the program holds one object per reason and its
 * address is the same wherever it is taken; DisagreementPerUnit relies on this when it stores bare
 * pointers in its unit records. UnitDisagreements keeps a Reason by value instead, and an empty
 * one there means that nothing is missing. Identity between reasons rests on the code alone, so a
 * text can be reworded without changing which reasons are equal.
 */
#pragma once
// Why a figure is not defined: a stable code for scripts, an English text for JSON and CSV,
// and a German text for the desktop. Every reason the engine gives is one of these.
#include <ostream>
#include <string>
#include <string_view>

namespace ratemark::agreement {

// An aggregate: the constants below fill it by position, as code, English, German. All three
// members are strings, so swapping two of them here would still compile and put the texts under
// the wrong names.
struct Reason {
    std::string code;     // snake_case, never changes once released
    std::string english;
    std::string german;

    bool empty() const { return code.empty(); }
    // The texts play no part: kCoderPairKappaUndefined and kSomePairKappaUndefined differ in
    // wording but share a code, so they compare equal.
    bool operator==(const Reason& other) const { return code == other.code; }
    // Matches the English text, not the code: kNoCodes equals "no codes in the data" and does not
    // equal "no_codes". Rewording an English text therefore changes what this returns.
    bool operator==(std::string_view text) const { return english == text; }
    friend std::ostream& operator<<(std::ostream& out, const Reason& reason) { return out << reason.english; }
};

// The data.
inline const Reason kNoCodes{"no_codes", "no codes in the data", "keine Codes in den Daten"};
inline const Reason kOneCategoryOnly{"one_category", "only one category in the data",
                                     "nur eine Kategorie in den Daten"};
// A chance-corrected coefficient (p_o − p_e) / (1 − p_e) has the denominator 0 when p_e is 1, so
// it has no value even if the coders agree throughout.
inline const Reason kNoChanceRoom{"expected_agreement_one", "expected agreement is 1",
                                  "erwartete Übereinstimmung ist 1"};
inline const Reason kNoUnitBothCoded{"no_common_unit", "no unit coded by both coders",
                                     "keine Einheit von beiden codiert"};
// Units may be coded and still give no pair: three units with one code each leave no two codes to
// compare. DisagreementPerUnit reports this when the codes of its pairable units sum to 0, so data
// without a single code gets it too.
inline const Reason kNoPairableUnit{"no_pairable_unit", "no unit with two or more codes",
                                    "keine Einheit mit zwei oder mehr Codes"};
// The ratio distance divides by c + k, which codes of opposite sign can bring to 0, as with −2 and
// 2. DisagreementPerUnit tests for this before it looks for pairable units, so this reason wins
// when both hold.
inline const Reason kNegativeCodeRatio{"negative_code_ratio", "ratio metric needs codes of 0 or more",
                                       "Verhältnis-Metrik braucht Codes ab 0"};
inline const Reason kFewerThanTwoCodersWithCodes{"fewer_than_two_coders_with_codes",
                                                 "fewer than two coders with codes",
                                                 "weniger als zwei Codierer mit Codes"};
inline const Reason kFewerThanTwoCoders{"fewer_than_two_coders", "fewer than two coders",
                                        "weniger als zwei Codierer"};
inline const Reason kNoOtherCoder{"no_other_coder", "no other coder", "kein anderer Codierer"};

// Uncertainty that one figure lacks while its estimate stands.
inline const Reason kZeroNullSe{"null_se_zero", "null standard error is 0: no z",
                                "Standardfehler unter kappa = 0 ist 0: kein z-Wert"};
inline const Reason kOneUnitNoSe{"one_unit_no_se", "one unit only: no standard error",
                                 "nur eine Einheit: kein Standardfehler"};
inline const Reason kOneUnitNoInterval{"one_unit_no_ci", "one unit only: no interval",
                                       "nur eine Einheit: kein Konfidenzintervall"};

// Figures built from other figures.
inline const Reason kCoderPairKappaUndefined{"pair_kappa_undefined",
                                             "Cohen's kappa not defined for one of the coder's pairs",
                                             "kappa (Cohen) für ein Paar des Codierers nicht definiert"};
// Shares its code with kCoderPairKappaUndefined, so a script sees one case; only the texts tell
// the two apart.
inline const Reason kSomePairKappaUndefined{"pair_kappa_undefined", "a pair's Cohen's kappa is not defined",
                                            "kappa (Cohen) eines Paares nicht definiert"};

// Where coders disagree.
inline const Reason kCodeNotUsed{"code_not_used", "neither coder used the code", "keiner der beiden Codierer benutzte den Code"};
// The mirror of kCodeNotUsed: when both coders gave code j to all of 10 units, 2 d_j + b_j + c_j
// is 0 and negative agreement has no denominator.
inline const Reason kNoOtherCode{"no_other_code", "neither coder used another code",
                                 "keiner der beiden Codierer benutzte einen anderen Code"};
// The reason each unit record of DisagreementPerUnit starts with; it stays on units with 0 or 1
// codes.
inline const Reason kFewerThanTwoCodes{"fewer_than_two_codes", "fewer than two codes", "weniger als zwei Codes"};
// Arises when the pairable codes all fall in one category. Units then keep a disagreement and a
// share of 0, but get no relative disagreement, which would divide by D_e, and no rank.
inline const Reason kNoExpectedDisagreement{"no_expected_disagreement", "expected disagreement is 0",
                                            "erwartete Nichtübereinstimmung ist 0"};
inline const Reason kNoMajorityUnit{"no_majority_unit", "no unit where the other coders have a majority code",
                                    "keine Einheit, in der die anderen Codierer mehrheitlich einen Code gaben"};
inline const Reason kNoDisagreement{"no_disagreement", "no disagreement between coders",
                                    "keine Nichtübereinstimmung zwischen den Codierern"};

// Weights and intraclass correlations.
inline const Reason kFewerThanTwoCompleteUnits{"fewer_than_two_complete_units", "fewer than two units coded by every coder", "weniger als zwei Einheiten, die jeder Codierer codierte"};
inline const Reason kEveryCodeSame{"every_code_same", "every code is the same", "alle Codes sind gleich"};
inline const Reason kNoPositiveDenominator{"no_positive_denominator", "the mean squares leave no positive denominator", "die mittleren Quadrate lassen keinen positiven Nenner"};
inline const Reason kNoVariationBetweenUnits{"no_variation_between_units", "no variation between units", "keine Streuung zwischen den Einheiten"};
inline const Reason kNoWithinVariation{"no_variation_within_units", "no variation within units: no F test and no interval", "keine Streuung innerhalb der Einheiten: kein F-Test, kein Konfidenzintervall"};
inline const Reason kNoResidualVariation{"no_residual_variation", "no residual variation: no F test and no interval", "keine Reststreuung: kein F-Test, kein Konfidenzintervall"};
inline const Reason kNoResidualTest{"no_residual_test", "no residual variation: no F test", "keine Reststreuung: kein F-Test"};
inline const Reason kFZeroNoInterval{"f_zero_no_ci", "F is 0: no interval", "F ist 0: kein Konfidenzintervall"};
inline const Reason kIccOneNoInterval{"icc_one_no_ci", "the ICC is 1: no interval", "der ICC ist 1: kein Konfidenzintervall"};
inline const Reason kNoIntervalDf{"no_ci_df", "no degrees of freedom for an interval", "keine Freiheitsgrade für ein Konfidenzintervall"};
inline const Reason kNoFiniteInterval{"no_finite_ci", "no finite interval", "kein endliches Konfidenzintervall"};
inline const Reason kCustomWeightsNeedMatrix{"custom_weights_need_matrix", "custom weights need a matrix", "eigene Gewichte brauchen eine Matrix"};
// Has its own code beside kNegativeCodeRatio, so a script can tell ratio weights from the ratio
// metric.
inline const Reason kRatioWeightsNegative{"negative_code_ratio_weights", "ratio weights need codes of 0 or more", "Verhältnis-Gewichte brauchen Codes ab 0"};

inline const Reason kCodeWithoutWeights{"code_without_weights", "a code of the data has no weights",
                                        "ein Code der Daten hat keine Gewichte"};

// The bootstrap.
inline const Reason kBootstrapNotRequested{"bootstrap_not_requested", "bootstrap not requested",
                                           "kein Bootstrap angefordert"};
inline const Reason kCancelled{"cancelled", "cancelled", "abgebrochen"};
inline const Reason kNoValidReplicate{"no_valid_replicate", "no replicate gave a defined alpha",
                                      "keine Stichprobe ergab ein definiertes alpha"};

// The classic report's figures.
inline const Reason kNotComputed{"not_computed", "not computed", "nicht berechnet"};
inline const Reason kClassicRunStopped{"classic_run_stopped", "the classic run stopped before this figure",
                                       "der Bericht endet vor dieser Kennzahl"};
inline const Reason kClassicNeedsTwoPairs{"classic_needs_two_pairs", "the classic summary needs two pairs",
                                          "die Zusammenfassung des Berichts braucht zwei Paare"};
inline const Reason kClassicNoSharedColumnCategory{
    "classic_no_shared_column_category", "no category heads the columns of two pairs: no se0",
    "keine Kategorie steht in den Spalten zweier Paare: keine Standardabweichung"};
inline const Reason kClassicNoCommonUnit{"classic_no_common_unit",
                                         "no unit in the categories both coders used",
                                         "keine Einheit in den Kategorien, die beide Codierer benutzten"};
inline const Reason kClassicNoCommonCategory{"classic_no_common_category",
                                             "the coders share no category: no cross table",
                                             "keine gemeinsamen Kategorien: keine Kreuztabelle"};
// The limits are spelled out in both texts, so a changed limit has to be carried into the English
// and the German by hand.
inline const Reason kBeyondClassicLimits{
    "beyond_classic_limits",
    "beyond the classic report's limits (50 coders, 999 rows, names of 9 characters)",
    "jenseits der Grenzen des Berichts (50 Codierer, 999 Zeilen, Namen mit 9 Zeichen)"};
// The computation divided 0 by 0 or overflowed: the figure has no value to show.
inline const Reason kNotFinite{"not_finite", "the computation gave no finite number",
                               "die Rechnung ergab keine endliche Zahl"};

}  // namespace ratemark::agreement
