#include "widget_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "aboutdlg.h"

namespace ratemark {
namespace {

const QString kTitle = QStringLiteral("Ratemark");
const QString kAllFiles = QStringLiteral("Alle Dateien (*)");

// A box whose buttons carry German texts whatever translations are installed.
class QuestionBox {
public:
    QuestionBox(QWidget* parent, const QString& text)
        : box_(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, parent) {}
    QAbstractButton* Add(const QString& label, QMessageBox::ButtonRole role) {
        return box_.addButton(label, role);
    }
    QAbstractButton* Ask(QPushButton* defaultButton) {
        box_.setDefaultButton(defaultButton);
        box_.exec();
        return box_.clickedButton();
    }
    QMessageBox& Box() { return box_; }

private:
    QMessageBox box_;
};

}  // namespace

bool WidgetDialogs::ShowMessage(const QString& text, bool offerToHideRepeats) {
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, parent_);
    if (offerToHideRepeats) {
        box.setCheckBox(new QCheckBox(QStringLiteral("Diese Meldung in dieser Berechnung nicht mehr zeigen")));
    }
    box.exec();
    return box.checkBox() != nullptr && box.checkBox()->isChecked();
}

UserDialogs::SaveChanges WidgetDialogs::AskSaveChanges(const QString& documentName) {
    QuestionBox question(parent_, QStringLiteral("\u00C4nderungen in \u201E%1\u201C speichern?").arg(documentName));
    auto* save = static_cast<QPushButton*>(question.Add(QStringLiteral("&Speichern"), QMessageBox::AcceptRole));
    QAbstractButton* discard = question.Add(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
    QAbstractButton* cancel = question.Add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    question.Box().setEscapeButton(cancel);
    QAbstractButton* clicked = question.Ask(save);
    if (clicked == save) return SaveChanges::Save;
    if (clicked == discard) return SaveChanges::Discard;
    return SaveChanges::Cancel;
}

bool WidgetDialogs::AskSaveAsUtf8(const QString& documentName) {
    QuestionBox question(
        parent_,
        QStringLiteral("Der Text enth\u00E4lt Zeichen, die Windows-1252 nicht darstellen kann.\n\n"
                       "\u201E%1\u201C als UTF-8 speichern? Ratemark liest die Datei wieder richtig ein; "
                       "manche andere Programme erwarten Windows-1252.")
            .arg(documentName));
    auto* utf8 = static_cast<QPushButton*>(question.Add(QStringLiteral("Als &UTF-8 speichern"), QMessageBox::AcceptRole));
    auto* cancel = static_cast<QPushButton*>(question.Add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole));
    question.Box().setEscapeButton(cancel);
    return question.Ask(cancel) == utf8;
}

bool WidgetDialogs::AskOverwriteChangedFile(const QString& path) {
    QuestionBox question(
        parent_,
        QStringLiteral("Ein anderes Programm hat die Datei \u201E%1\u201C ge\u00E4ndert, seit Ratemark sie "
                       "ge\u00F6ffnet oder gespeichert hat.\n\n"
                       "\u00DCberschreiben? Beim Abbrechen bleiben die Datei und der Text im Editor, wie sie "
                       "sind; mit \u201ESpeichern unter...\u201C l\u00E4sst sich der Text in eine andere "
                       "Datei speichern.")
            .arg(QDir::toNativeSeparators(path)));
    QAbstractButton* overwrite = question.Add(QStringLiteral("\u00DC&berschreiben"), QMessageBox::DestructiveRole);
    auto* cancel = static_cast<QPushButton*>(question.Add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole));
    question.Box().setEscapeButton(cancel);
    return question.Ask(cancel) == overwrite;
}

QString WidgetDialogs::AskOpenFileName() {
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("\u00D6ffnen"), QString(), kAllFiles);
}

QString WidgetDialogs::AskSaveFileName(const QString& suggestion) {
    return QFileDialog::getSaveFileName(parent_, QStringLiteral("Speichern unter"), suggestion, kAllFiles);
}

bool WidgetDialogs::AskPrintSettings(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetDialogs::AskPageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent_);
    dialog.exec();
}

void WidgetDialogs::ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog preview(&printer, parent_);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
    preview.exec();
}

void WidgetDialogs::ShowAbout() {
    CAboutDlg about(parent_);
    about.exec();
}

}  // namespace ratemark
