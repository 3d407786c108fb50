/*
 * Gives callers of the UserDialogs interface a Qt widget implementation. Its one piece of state is
 * the window set through SetParent, which starts out null, so that call belongs before the first
 * dialog that should have an owner.
 */
#pragma once
// The user dialogs as modal Qt dialogs over the main window.
#include <QPointer>
#include <QWidget>

#include "user_dialogs.h"

namespace ratemark {

class WidgetDialogs final : public UserDialogs {
public:
    // Takes no ownership; a later call replaces the window, and null clears it.
    void SetParent(QWidget* parent) { parent_ = parent; }

    bool ShowMessage(const QString& text, bool offerToHideRepeats) override;
    SaveChanges AskSaveChanges(const QString& documentName) override;
    bool AskSaveAsUtf8(const QString& documentName) override;
    bool AskOverwriteChangedFile(const QString& path) override;
    QString AskOpenFileName() override;
    QString AskSaveFileName(const QString& suggestion) override;
    QString AskExportFileName(const QString& suggestion, const QString& filter) override;
    bool AskPrintSettings(QPrinter& printer) override;
    void AskPageSetup(QPrinter& printer) override;
    void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;
    void ShowAbout() override;
    OpenTable AskOpenTable(const QString& fileName) override;
    QString AskImportFileName() override;
    // nullopt means no answer was given, which keeps it distinct from an empty string.
    std::optional<QString> AskSheet(const QString& fileName, const QStringList& sheets) override;
    std::optional<QString> AskCodeBook(const QString& fileName, const QStringList& words) override;
    std::optional<QStringList> AskCoderNames(const QStringList& names, const QStringList& proposed) override;
    bool AskEmptyCellsAreMissing(int emptyCells) override;

private:
    // QPointer turns null by itself when the widget is destroyed, so this cannot dangle.
    QPointer<QWidget> parent_;
};

}  // namespace ratemark
