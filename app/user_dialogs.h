#pragma once
// Every message and question the program puts to the user, behind one small interface: the
// program shows modal dialogs, the tests answer from a script and never block.
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QPrinter;

namespace ratemark {

class UserDialogs {
public:
    enum class SaveChanges { Save, Discard, Cancel };
    enum class OpenTable { Import, AsText, Cancel };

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

    // The file to open is a table: import it into a new data text (the file stays as it is),
    // open it as text anyway, or neither.
    virtual OpenTable AskOpenTable(const QString& fileName) = 0;
    // A table to import (CSV, TSV, long table, SPSS, Stata, SAS, Excel, OpenDocument, Label
    // Studio, doccano, Prodigy); empty when the user cancels.
    virtual QString AskImportFileName() = 0;
    // A workbook to import has several sheets: the one to read, or nothing when the user cancels.
    virtual std::optional<QString> AskSheet(const QString& fileName, const QStringList& sheets) = 0;
    // The table's codes are words, numbered in sorted order: a code book's file that gives their
    // order, an empty text to keep the sorted order, or nothing when the user cancels.
    virtual std::optional<QString> AskCodeBook(const QString& fileName, const QStringList& words) = 0;
    // An imported table's coder names do not all fit the data text: shows each name with the
    // one proposed for it. Returns the names to use, as the user accepted or changed them;
    // nothing when the user cancels.
    virtual std::optional<QStringList> AskCoderNames(const QStringList& names, const QStringList& proposed) = 0;
    // A pasted spreadsheet selection has `emptyCells` empty cells: true fills each with 999.
    virtual bool AskEmptyCellsAreMissing(int emptyCells) = 0;
};

}  // namespace ratemark
