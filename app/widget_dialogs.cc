/*
 * Puts the program's questions to the user in modal Qt dialogs and turns the answers into plain
 * values. Each call blocks until its dialog closes and keeps nothing for the next; the windows
 * have parent_ as their parent. The question boxes follow one pattern: QuestionBox makes the box,
 * the method adds its buttons, sets the one for Enter and the one for Escape, runs the box and
 * compares the clicked button. File dialogs report cancelling as an empty text, which the optional
 * results turn into nothing where an empty text has a meaning of its own.
 */
#include "widget_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "aboutdlg.h"
#include "coder_names_dialog.h"
#include "table_import.h"

namespace ratemark {
namespace {

const QString kTitle = QStringLiteral("Ratemark");
const QString kAllFiles = QStringLiteral("Alle Dateien (*)");
const QString kDataTexts = QStringLiteral("Datentext (*.txt *.dat)");
// Without .txt, which the data text filter beside it covers in the open dialog. Importing uses the
// wider list of ImportFileFilter instead.
const QString kTables =
    QStringLiteral("Tabellen (*.csv *.tsv *.sav *.zsav *.por *.dta *.sas7bdat *.xlsx *.ods *.json *.jsonl)");

// Question boxes name their buttons themselves: German, whatever Qt translations are installed.
QMessageBox QuestionBox(QWidget* parent, const QString& text) {
    // The box comes without buttons, so the caller must add them before running it. It has to be
    // built in the return statement: a QMessageBox cannot be copied or moved, and returning a
    // named local would not compile.
    return QMessageBox(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, parent);
}

}  // namespace

bool WidgetDialogs::ShowMessage(const QString& text, bool offerToHideRepeats) {
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, parent_);
    if (offerToHideRepeats) {
        // The box takes ownership of the check box and deletes it.
        box.setCheckBox(new QCheckBox(QStringLiteral("Diese Meldung in dieser Berechnung nicht mehr zeigen")));
    }
    box.exec();
    // Without the offer there is no check box, and the answer is false.
    return box.checkBox() != nullptr && box.checkBox()->isChecked();
}

UserDialogs::SaveChanges WidgetDialogs::AskSaveChanges(const QString& documentName) {
    QMessageBox box = QuestionBox(parent_, QStringLiteral("Änderungen in „%1“ speichern?").arg(documentName));
    QPushButton* save = box.addButton(QStringLiteral("&Speichern"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Closing the window counts as the escape button, here and in the boxes below.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return SaveChanges::Save;
    if (box.clickedButton() == discard) return SaveChanges::Discard;
    // Whatever is not clearly saving or discarding counts as cancelling, so the changes are not
    // thrown away by accident.
    return SaveChanges::Cancel;
}

bool WidgetDialogs::AskSaveAsUtf8(const QString& documentName) {
    QMessageBox box = QuestionBox(
        parent_, QStringLiteral("Der Text enthält Zeichen, die Windows-1252 nicht darstellen kann.\n\n"
                                "„%1“ als UTF-8 speichern? Ratemark liest die Datei wieder richtig ein; "
                                "manche andere Programme erwarten Windows-1252.")
                     .arg(documentName));
    QPushButton* utf8 = box.addButton(QStringLiteral("Als &UTF-8 speichern"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    // Enter cancels here, so the file changes its encoding only when the user picks that button.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == utf8;
}

bool WidgetDialogs::AskOverwriteChangedFile(const QString& path) {
    // The path is shown the way the system writes it, with backslashes on Windows.
    QMessageBox box = QuestionBox(
        parent_, QStringLiteral("Ein anderes Programm hat die Datei „%1“ geändert, seit Ratemark sie "
                                "geöffnet oder gespeichert hat.\n\n"
                                "Überschreiben? Beim Abbrechen bleiben die Datei und der Text im Editor, wie "
                                "sie sind; mit „Speichern unter...“ lässt sich der Text in eine andere "
                                "Datei speichern.")
                     .arg(QDir::toNativeSeparators(path)));
    QPushButton* overwrite = box.addButton(QStringLiteral("Ü&berschreiben"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    // As overwriting would lose the other program's changes, Enter must not trigger it.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == overwrite;
}

QString WidgetDialogs::AskOpenFileName() {
    // Qt expects the filters in one text, parted by ";;", and starts with the first, so data texts
    // are offered before tables.
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("Öffnen"), QString(),
                                        QStringList{kDataTexts, kTables, kAllFiles}.join(QStringLiteral(";;")));
}

QString WidgetDialogs::AskSaveFileName(const QString& suggestion) {
    // Qt's save dialog itself asks before an existing file is chosen, so no further question
    // follows here.
    return QFileDialog::getSaveFileName(parent_, QStringLiteral("Speichern unter"), suggestion,
                                        kDataTexts + QStringLiteral(";;") + kAllFiles);
}

UserDialogs::OpenTable WidgetDialogs::AskOpenTable(const QString& fileName) {
    QMessageBox box = QuestionBox(
        parent_, QStringLiteral("„%1“ ist eine Tabelle (CSV oder TSV), kein Datentext.\n\n"
                                "Importieren legt aus ihr einen neuen Datentext an; die Tabellendatei bleibt, wie "
                                "sie ist. Als Text geöffnet, rechnet Ratemark mit ihr nicht.")
                     .arg(fileName));
    // Replaces the warning sign that QuestionBox sets; neither answer changes the table file.
    box.setIcon(QMessageBox::Question);
    QPushButton* import = box.addButton(QStringLiteral("&Importieren"), QMessageBox::AcceptRole);
    QPushButton* asText = box.addButton(QStringLiteral("Als &Text öffnen"), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(import);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == import) return OpenTable::Import;
    if (box.clickedButton() == asText) return OpenTable::AsText;
    // Reached by the cancel button, Escape and closing the window alike.
    return OpenTable::Cancel;
}

QString WidgetDialogs::AskExportFileName(const QString& suggestion, const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, QStringLiteral("Exportieren"), suggestion, filter);
}

bool WidgetDialogs::AskPrintSettings(QPrinter& printer) {
    // The dialog writes accepted settings straight into the caller's printer, so the result only
    // has to say whether to go on.
    QPrintDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetDialogs::AskPageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent_);
    // The result is not needed, as an accepted layout is already in the printer.
    dialog.exec();
}

void WidgetDialogs::ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog preview(&printer, parent_);
    // The preview asks for painting when it opens and again when the page settings change. `paint`
    // must therefore draw the whole document each time and bear being called repeatedly. With the
    // preview as context, the connection ends with the dialog.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
    preview.exec();
}

void WidgetDialogs::ShowAbout() {
    CAboutDlg about(parent_);
    about.exec();
}

QString WidgetDialogs::AskImportFileName() {
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("Importieren"), QString(), ImportFileFilter());
}

std::optional<QString> WidgetDialogs::AskSheet(const QString& fileName, const QStringList& sheets) {
    // The returned text alone cannot tell a cancelled dialog from a choice; this flag does.
    bool ok = false;
    // The first sheet is preselected, and the list cannot be edited, so only a name from `sheets`
    // comes back.
    const QString sheet = QInputDialog::getItem(parent_, QStringLiteral("Blatt wählen"),
                                                QStringLiteral("„%1“ hat %2 Blätter. Welches Blatt importieren?")
                                                    .arg(fileName)
                                                    .arg(sheets.size()),
                                                sheets, 0, false, &ok);
    if (!ok) return std::nullopt;
    return sheet;
}

std::optional<QString> WidgetDialogs::AskCodeBook(const QString& fileName, const QStringList& words) {
    // At most eight words are listed: of ten, the first eight appear, followed by "…". File name
    // and words go in through a single arg call, so a "%2" within the file name is not taken for a
    // placeholder.
    QMessageBox box = QuestionBox(
        parent_, QStringLiteral("Die Codes in „%1“ sind Wörter (%2). Ratemark nummeriert sie alphabetisch; eine ordinale, "
                                "Intervall- oder Verhältnis-Metrik und Gewichte brauchen aber ihre Reihenfolge.\n\n"
                                "Ein Codebuch (eine Bezeichnung je Zeile, in ihrer Reihenfolge, oder Zeilen „Code,Bezeichnung“) "
                                "legt sie fest.")
                     .arg(fileName, words.mid(0, 8).join(QStringLiteral(", ")) + (words.size() > 8 ? QStringLiteral(", …") : QString())));
    box.setIcon(QMessageBox::Question);
    QPushButton* book = box.addButton(QStringLiteral("&Codebuch wählen..."), QMessageBox::AcceptRole);
    QPushButton* sorted = box.addButton(QStringLiteral("&Alphabetisch nummerieren"), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(book);
    box.setEscapeButton(cancel);
    box.exec();
    // Empty but present, which means sorted order; cancelling gives an empty optional instead.
    if (box.clickedButton() == sorted) return QString();
    if (box.clickedButton() != book) return std::nullopt;
    const QString path = QFileDialog::getOpenFileName(parent_, QStringLiteral("Codebuch wählen"), QString(),
                                                      QStringLiteral("Codebücher (*.txt *.csv *.tsv);;") + kAllFiles);
    // Cancelling the file choice cancels the whole question. Passing the empty path on would be
    // read as the wish for alphabetical numbering.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QStringList> WidgetDialogs::AskCoderNames(const QStringList& names, const QStringList& proposed) {
    CoderNamesDialog dialog(names, proposed, parent_);
    // Names edited in a cancelled dialog are dropped; accepted ones are fetched while the dialog
    // still exists.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Names();
}

bool WidgetDialogs::AskEmptyCellsAreMissing(int emptyCells) {
    // German needs its own sentence for a single cell, hence the two texts.
    QMessageBox box = QuestionBox(
        parent_, (emptyCells == 1 ? QStringLiteral("Der eingefügte Text hat eine leere Zelle.")
                                  : QStringLiteral("Der eingefügte Text hat %1 leere Zellen.").arg(emptyCells)) +
                     QStringLiteral("\n\nSind leere Zellen fehlende Codes? Mit „Ja“ steht in jeder 999, und "
                                    "kein Code rückt in die Spalte eines anderen Codierers; mit „Nein“ wird der "
                                    "Text eingefügt, wie er ist."));
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // There is no way to cancel: Escape and closing the window count as "Nein", and
    // TablePasteEditor then inserts the text unchanged.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace ratemark
