/*
 * Stands in for what the desktop program would ask of a user and gives tests an independent result
 * to compare with. A test fills in the answers of the scripted dialogs first, triggers commands,
 * then reads what the dialogs recorded. The scratch directory moves the whole process into a
 * temporary folder for its lifetime, so relative file names resolve there. The byte helpers read
 * and write files without any conversion, and the engine run takes such bytes directly and returns
 * decoded text.
 */
#pragma once
// What the desktop program's tests share: dialogs answered from a script, a scratch working
// directory, and the engine's own output to compare the window with.
#include <functional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPrinter>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "document_codec.h"
#include "ratemark_engine.h"
#include "report_sink.h"
#include "user_dialogs.h"

namespace ratemark::testing {

// Records every message and answers every question from its script; nothing ever blocks.
class ScriptedDialogs final : public UserDialogs {
public:
    bool ShowMessage(const QString& text, bool offerToHideRepeats) override {
        messages.append(text);
        if (offerToHideRepeats) ++offersToHideRepeats;
        // True only if the box made the offer and the script accepts it; with hideRepeats set, a
        // box without the offer still returns false.
        return offerToHideRepeats && hideRepeats;
    }
    SaveChanges AskSaveChanges(const QString& documentName) override {
        askedToSaveChanges.append(documentName);
        return saveChanges;
    }
    bool AskSaveAsUtf8(const QString&) override {
        ++askedForUtf8;
        return saveAsUtf8;
    }
    bool AskOverwriteChangedFile(const QString& path) override {
        askedToOverwrite.append(path);
        return overwriteChangedFile;
    }
    // Takes the names in the order they were queued and gives a null string once the queue is
    // empty. AskImportFileName draws on the same queue, so a test that both opens and imports must
    // queue its names in the order of the commands.
    QString AskOpenFileName() override { return fileNamesToOpen.isEmpty() ? QString() : fileNamesToOpen.dequeue(); }
    QString AskSaveFileName(const QString&) override {
        return fileNamesToSave.isEmpty() ? QString() : fileNamesToSave.dequeue();
    }
    QString AskExportFileName(const QString&, const QString& filter) override {
        exportFilters.append(filter);
        // Shares its queue with AskSaveFileName; an export uses up the next name even if it was
        // meant for a save.
        return fileNamesToSave.isEmpty() ? QString() : fileNamesToSave.dequeue();
    }
    // Leaves the printer untouched, so the caller goes on with the settings it passed in.
    bool AskPrintSettings(QPrinter&) override { return printAccepted; }
    void AskPageSetup(QPrinter&) override { ++pageSetups; }
    void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override {
        ++previews;
        // With previewPaints off the preview is still counted, but nothing is rendered.
        if (previewPaints) paint(&printer);
    }
    void ShowAbout() override { ++aboutBoxes; }
    OpenTable AskOpenTable(const QString& fileName) override {
        askedToImport.append(fileName);
        return openTable;
    }
    QString AskImportFileName() override { return fileNamesToOpen.isEmpty() ? QString() : fileNamesToOpen.dequeue(); }
    std::optional<QStringList> AskCoderNames(const QStringList& names, const QStringList& proposed) override {
        QStringList mapping;
        // value() gives an empty string past the end, so names A, B with only X proposed record "A
        // -> X" and "B -> ".
        for (qsizetype i = 0; i < names.size(); ++i) mapping.append(names.at(i) + QStringLiteral(" -> ") + proposed.value(i));
        // Recorded before the answer is chosen, so a refused mapping can be checked too.
        shownNameMappings.append(mapping);
        if (!acceptCoderNames) return std::nullopt;
        return coderNamesChosen.isEmpty() ? proposed : coderNamesChosen;
    }
    bool AskEmptyCellsAreMissing(int emptyCells) override {
        askedAboutEmptyCells.append(emptyCells);
        return emptyCellsAreMissing;
    }
    std::optional<QString> AskSheet(const QString&, const QStringList& sheets) override {
        offeredSheets.append(sheets);
        return sheetChosen;
    }
    std::optional<QString> AskCodeBook(const QString&, const QStringList& words) override {
        wordsAskedAbout.append(words);
        return codeBookChosen;
    }

    // The script.
    bool hideRepeats = false;
    // Unless a test sets it, a question about losing or overwriting data is answered with Cancel
    // or no.
    SaveChanges saveChanges = SaveChanges::Cancel;
    bool saveAsUtf8 = false;
    bool overwriteChangedFile = false;
    QQueue<QString> fileNamesToOpen;
    QQueue<QString> fileNamesToSave;
    bool printAccepted = true;
    bool previewPaints = true;
    bool acceptCoderNames = true;
    QStringList coderNamesChosen;  // empty: the proposed names
    bool emptyCellsAreMissing = true;
    OpenTable openTable = OpenTable::Import;
    std::optional<QString> sheetChosen;     // nothing: Cancel
    std::optional<QString> codeBookChosen;  // empty: sorted order; nothing: Cancel

    // What happened.
    QStringList messages;
    int offersToHideRepeats = 0;
    QStringList askedToSaveChanges;
    int askedForUtf8 = 0;
    QStringList askedToOverwrite;
    QStringList exportFilters;
    int pageSetups = 0;
    int previews = 0;
    int aboutBoxes = 0;
    QList<QStringList> shownNameMappings;  // "original -> proposed" for each coder
    QList<int> askedAboutEmptyCells;
    QList<QStringList> offeredSheets;
    QList<QStringList> wordsAskedAbout;
    QStringList askedToImport;  // the names of tables that Open offered to import
};

// A fresh, empty working directory for one test: the report file lands there.
class ScratchWorkingDirectory {
public:
    ScratchWorkingDirectory() : previous_(QDir::currentPath()) {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
    }
    // This body runs before dir_ is destroyed, so the process has left the folder by the time it
    // is removed; some platforms refuse to delete a current directory.
    ~ScratchWorkingDirectory() { QDir::setCurrent(previous_); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A file that can't be opened gives a null array, which compares equal to the contents of an
    // empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write or an error (-1) differs from the size and gives false. The file closes on
    // return, so the bytes can be read back at once.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QString ExampleFile(const char* name) {
    // The macro must be a string literal, since it is joined with "/" at compile time.
    return QStringLiteral(RATEMARK_EXAMPLES_DIR "/") + QString::fromLatin1(name);
}

// What the engine itself shows and writes for a data text, decoded for the screen.
struct EngineOutput {
    QStringList messages;
    QString report;
};

// The bytes go to the engine unchanged: a caller starting from editor text must first encode it
// and turn LF into CR LF to match what the program passes.
inline EngineOutput RunEngine(const QByteArray& dataText) {
    class Recorder final : public MessageSink {
    public:
        void ShowMessage(std::string_view text) override {
            // Copies the text, as the view need not stay valid after the call. Messages are
            // decoded as UTF-8, the report below as Windows-1252.
            shown.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
        QStringList shown;
    } messages;
    MemoryReport report;
    RunReliability(std::string_view(dataText.constData(), static_cast<size_t>(dataText.size())), messages, report);
    const std::string& text = report.Text();
    // Decoding makes a string of its own, so the result outlives the local report that text refers
    // to.
    return {messages.shown, DecodeWindows1252(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())))};
}

}  // namespace ratemark::testing
