#pragma once
// The two-coder example whose figures are worked out by hand: eight units, coder X heads the
// columns, Y the rows. Texts are UTF-8 here; tests turn them into Windows-1252.

namespace ratemark::testing {

inline constexpr const char* kTwoCoderRows = "1 1\n1 1\n3 1\n2 1\n2 2\n1 1\n2 2\n1 1\n";

// What the coefficient step appends after the pair's cross table.
inline constexpr const char* kTwoCoderCoefficients =
    "\n"
    "Übereinstimmungen: 6\n"
    " \n"
    "  Gesamtzahl paarweise Beobachtungen:   7\n"
    "           Übereinstimmung (p0(Cohen) = 85.7143%\n"
    "Erwartete Übereinstimmung (pe(Cohen)) = 53.0612%\n"
    "\n"
    "                        kappa (Cohen) = 0.695652\n"
    "                   Standardabweichung = 0.360034\n"
    "                     z-Wert (kappa=0) = 1.932184\n"
    " \n"
    "  Gesamtzahl paarweise Beobachtungen:   8\n"
    "          Übereinstimmung (p0(Scott)) = 75.00%\n"
    "Erwartete Übereinstimmung (pe(Scott)) = 49.22%\n"
    "\n"
    "                        kappa (Scott) = 0.507692\n"
    "                   Standardabweichung = 0.299161\n"
    "                     z-Wert (kappa=0) = 1.697056";

}  // namespace ratemark::testing
