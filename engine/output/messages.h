#pragma once
// Every message the engine shows, in UTF-8.
#include <string>
#include <string_view>

#include "run_events.h"

namespace ratemark::messages {

// Reading the data text.
inline constexpr std::string_view kNoCoderNames = "Keine Codierernamen vorhanden!";
inline constexpr std::string_view kTooManyCoders = "Max. 50 Codierer erlaubt!";
inline constexpr std::string_view kFirstRowFault = "Fehler in der ersten Datenzeile!";
inline constexpr std::string_view kNotRectangular = "Datenmatrix ist nicht rechteckig!";
// A code after the first row beyond -2147483648 to 2147483647; the row and the word follow.
inline constexpr std::string_view kCodeOutOfRange = "Code ist keine 32-Bit-Zahl!";
inline constexpr std::string_view kTooManyRows = "Maximale Anzahl Zeilen (1000) erreicht!";
// A name does not fit its 9 characters; the word follows the text.
inline constexpr std::string_view kNameTooLong = "Codierername länger als 9 Zeichen: ";

// The run and its pair loop.
inline constexpr std::string_view kReadFailed = "Fehler beim Einlesen des Inputfiles!";
inline constexpr std::string_view kNoVariables = "Keine Variablen vorhanden!";
inline constexpr std::string_view kKappaFailed = "Fehler bei Berechnung von kappa, Ende!";
inline constexpr std::string_view kCrossTablesFailed = "Fehler bei Erstellung der Kreuztabellen!";
// The report could not be written; the reason follows the text.
inline constexpr std::string_view kReportNotWritten =
    "Fehler: Out-File kann nicht geschrieben werden: ";

// The cross table of a pair.
inline constexpr std::string_view kNoCommonCategories =
    "Keine gemeinsamen Kategorien, keine Kreuztabelle möglich!";
inline constexpr std::string_view kCategoryCountsDiffer =
    "--> Hinweis: Anzahl der benutzen Kategorien stimmt nicht überein!";
inline constexpr std::string_view kOffDiagonalCategories =
    "-->Hinweis: Nicht-übereinstimmende Kategorien in der Hauptdiagonalen!";

// The coefficients of a pair.
inline constexpr std::string_view kTooManyCategories = "Max. Anzahl Kategorien überschritten!";
inline constexpr std::string_view kKappaNotPositive =
    "Tatsächliche Übereinstummung kleiner als erwartete Übereinstimmung: Kappa ist 0!";

}  // namespace ratemark::messages

namespace ratemark {

// The text the user sees for an event.
std::string MessageText(const RunEvent& event);

}  // namespace ratemark
