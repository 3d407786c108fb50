#pragma once
// Every message and question the program puts to the user, behind one small interface: the
// program shows modal dialogs, the tests answer from a script and never block.
#include <functional>

#include <QString>

class QPrinter;

namespace ratemark {

class UserDialogs {
public:
    enum class SaveChanges { Save, Discard, Cancel };

    virtual ~UserDialogs() = default;

    // A modal box with only OK. With `offerToHideRepeats` it also offers to hide this message
    // for the rest of the run; returns whether the user chose that.
    virtual bool ShowMessage(const QString& text, bool offerToHideRepeats = false) = 0;
    virtual SaveChanges AskSaveChanges(const QString& documentName) = 0;
    // The text holds characters that Windows-1252 cannot hold: true saves it as UTF-8.
    virtual bool AskSaveAsUtf8(const QString& documentName) = 0;
    // Another program changed the file since it was opened or saved: true overwrites it.
    virtual bool AskOverwriteChangedFile(const QString& path) = 0;
    // Both return an empty text when the user cancels.
    virtual QString AskOpenFileName() = 0;
    virtual QString AskSaveFileName(const QString& suggestion) = 0;
    // A file to export into, offering the files `filter` names ("PNG-Bilder (*.png)").
    virtual QString AskExportFileName(const QString& suggestion, const QString& filter) = 0;
    virtual bool AskPrintSettings(QPrinter& printer) = 0;
    virtual void AskPageSetup(QPrinter& printer) = 0;
    virtual void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) = 0;
    virtual void ShowAbout() = 0;
};

}  // namespace ratemark
