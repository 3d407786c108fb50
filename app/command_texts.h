/*
 * Holds the German wording of the main window as constants, with no logic of its own. In a menu
 * text "&" stands before the letter that picks the entry from the keyboard, and a tab sets off the
 * key shown beside it. A command's menu text and its prompt are separate constants tied only by
 * their names, so a change of wording or key may have to be made in both. The umlauts make the
 * byte length differ from the number of characters.
 */
#pragma once
// The menu texts and prompts of the main window, in one place. A prompt's first line is the
// status bar text shown while the command is highlighted, its second the button's tool tip.
namespace ratemark::texts {

// The arrays are plain bytes: in a UTF-8 build "Ü" takes two, so they must be turned into a
// QString as UTF-8, not as Latin-1.
inline constexpr char kApplicationTitle[] = "Ratemark";
inline constexpr char kUntitled[] = "Unbenannt";
inline constexpr char kReady[] = "Bereit";

// The picking letters within this menu are all different (N, F, I, S, U, D, A, C, B), which is why
// some stand inside the word; a new entry needs a free one.
inline constexpr char kMenuFile[] = "&Datei";
// The part after the tab is only shown by a Qt menu; it does not bind the key.
inline constexpr char kFileNew[] = "&Neu\tStrg+N";
inline constexpr char kFileOpen[] = "Ö&ffnen...\tStrg+O";
inline constexpr char kFileImport[] = "&Importieren...";
inline constexpr char kFileSave[] = "&Speichern\tStrg+S";
inline constexpr char kFileSaveAs[] = "Speichern &unter...";
inline constexpr char kFilePrint[] = "&Drucken...\tStrg+P";
inline constexpr char kFilePrintPreview[] = "Seiten&ansicht";
inline constexpr char kFilePrintSetup[] = "Dru&ckeinrichtung...";
// Has no picking letter, unlike the other entries of this menu.
inline constexpr char kRecentFilePlaceholder[] = "Letzte Datei";
inline constexpr char kAppExit[] = "&Beenden";

// The letters taken in this menu are R, A, K, E, W, U, S and T.
inline constexpr char kMenuEdit[] = "&Bearbeiten";
inline constexpr char kEditUndo[] = "&Rückgängig\tStrg+Z";
inline constexpr char kEditCut[] = "&Ausschneiden\tStrg+X";
inline constexpr char kEditCopy[] = "&Kopieren\tStrg+C";
inline constexpr char kEditPaste[] = "&Einfügen\tStrg+V";
inline constexpr char kEditRedo[] = "&Wiederherstellen\tStrg+Y";
inline constexpr char kEditSelectAll[] = "Alles a&uswählen\tStrg+A";
inline constexpr char kEditFind[] = "&Suchen...\tStrg+F";
inline constexpr char kEditReplace[] = "Erse&tzen...\tStrg+H";

inline constexpr char kMenuView[] = "&Ansicht";
inline constexpr char kViewToolBar[] = "&Symbolleiste";
inline constexpr char kViewStatusBar[] = "Status&leiste";
inline constexpr char kViewOverview[] = "&Übersicht";

inline constexpr char kMenuHelp[] = "&Hilfe";
inline constexpr char kAppAbout[] = "&Info über Ratemark...";
inline constexpr char kDescription[] = "&Beschreibung\tF1";

// The menu bar's B already belongs to "&Bearbeiten", so this title is picked with R.
inline constexpr char kMenuCompute[] = "Be&rechnen";
inline constexpr char kCompute[] = "&Ratemarkerreliabilität\tF5";
inline constexpr char kAnalysisSettings[] = "&Einstellungen...";
// Without "&", unlike kViewOverview: outside a menu text the sign could show up as a character.
inline constexpr char kOverviewTitle[] = "Übersicht";

// The line break divides the two parts, so neither part may contain another one.
inline constexpr char kPromptFileNew[] = "Erstellt ein neues Dokument.\nNeu";
inline constexpr char kPromptFileOpen[] = "Öffnet ein vorhandenes Dokument.\nÖffnen";
inline constexpr char kPromptFileImport[] =
    "Liest eine Tabelle (CSV, TSV oder lange Tabelle) als Datentext in ein neues Dokument.\nImportieren";
inline constexpr char kPromptFileSave[] = "Speichert das aktive Dokument.\nSpeichern";
inline constexpr char kPromptFileSaveAs[] = "Speichert das aktive Dokument unter einem neuem Namen.\nSpeichern unter";
inline constexpr char kPromptFilePrintSetup[] = "Ändert den Drucker und die Druckoptionen.\nDruckereinrichtung";
inline constexpr char kPromptFilePrint[] = "Druckt das aktive Dokument.\nDrucken";
inline constexpr char kPromptFilePrintPreview[] = "Zeigt ganze Seiten an.\nSeitenansicht";
// The one prompt without a second line: code that splits at the line break must cope with finding
// none.
inline constexpr char kPromptRecentFile[] = "Öffnet das Dokument.";
inline constexpr char kPromptEditCopy[] = "Kopiert die Auswahl in die Zwischenablage.\nKopieren";
inline constexpr char kPromptEditCut[] = "Überträgt die Auswahl in die Zwischenablage.\nAusschneiden";
inline constexpr char kPromptEditPaste[] = "Fügt den Inhalt der Zwischenablage ein.\nEinfügen";
inline constexpr char kPromptEditUndo[] = "Macht den letzten Vorgang rückgängig.\nRückgängig";
inline constexpr char kPromptEditRedo[] = "Stellt den zuletzt rückgängig gemachten Vorgang wieder her.\nWiederherstellen";
inline constexpr char kPromptEditSelectAll[] = "Wählt den ganzen Text aus.\nAlles auswählen";
inline constexpr char kPromptEditFind[] = "Sucht einen Text im Editor.\nSuchen";
inline constexpr char kPromptEditReplace[] = "Ersetzt einen Text im Editor, z. B. jedes NA durch 999.\nErsetzen";
inline constexpr char kPromptAnalysisSettings[] =
    "Metrik, Bootstrap-Replikationen, Konfidenz und Startwert der Kennzahlen einstellen\nEinstellungen";
inline constexpr char kPromptAppAbout[] = "Zeigt Programm-, Versions- und Copyrightinformationen an.\nInfo";
inline constexpr char kPromptAppExit[] = "Beendet die Anwendung und fordert zum Speichern der Dokumente auf.\nBeenden";
// This prompt and the next have no menu text here.
inline constexpr char kPromptNextPane[] = "Wechselt zum nächsten Fensterbereich.\nNächster Bereich";
inline constexpr char kPromptPreviousPane[] = "Wechselt zum vorherigen Fensterbereich.\nVorheriger Bereich";
inline constexpr char kPromptViewToolBar[] = "Blendet die Symbolleiste ein oder aus.\nSymbolleiste";
inline constexpr char kPromptViewStatusBar[] = "Blendet die Statusleiste ein oder aus.\nStatusleiste";
inline constexpr char kPromptViewOverview[] = "Blendet die Übersicht über die Kennzahlen ein oder aus.\nÜbersicht";
// The tool tip names F5, as kCompute does; a new key has to be entered in both.
inline constexpr char kPromptCompute[] =
    "Berechnet die Reliabilität der Codierungen im Editor und ersetzt den Bericht einer früheren Berechnung.\nBerechnen (F5)";
// F1 likewise stands here and in kDescription.
inline constexpr char kPromptDescription[] = "Zeigt die Beschreibung des Programms in einem eigenen Fenster.\nHilfe (F1)";

}  // namespace ratemark::texts
