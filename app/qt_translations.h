#pragma once
// Qt's own dialogs (open, save, print) in German, from the translations Debian installs with
// Qt (package qt6-translations-l10n).
class QCoreApplication;

namespace ratemark {

// Loads Qt's German texts into `app`. False where they are not installed: the dialogs then
// stay in English.
bool InstallQtGermanTexts(QCoreApplication& app);

}  // namespace ratemark
