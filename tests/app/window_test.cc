// The main window itself: menus, keys, tool bar, status bar, printing and the About box.
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QTableWidget>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <QFileDialog>
#include <QFontInfo>

#include "aboutdlg.h"
#include "find_replace_dialog.h"
#include "heat_map_widget.h"
#include "help_window.h"
#include "overview_pane.h"
#include "app_icons.h"
#include "frame_fixture.h"
#include "lock_key_state.h"
#include "qt_translations.h"
#include "recent_files.h"
#include "widget_dialogs.h"

using namespace ratemark::testing;

namespace {

// The visible items of a menu: their texts, separators as "-".
QStringList MenuItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions()) {
        // Hidden actions are left out so that the list matches what a user sees, while the actions
        // stay in the menu.
        if (!action->isVisible()) continue;
        // The text keeps its "&" and the part after the tab, which Qt draws as the shortcut
        // column, so the tests check the German key names as well.
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}

// Once the next modal box shows, notes its buttons' texts, ticks its check box if asked and
// clicks the button labelled `label` (or, lacking one, closes the box so that nothing blocks).
void AnswerNextBox(const QString& label, QStringList* buttons, bool tick = false) {
    // Has to be called before the box is opened: a modal box blocks its caller, and only the box's
    // own event loop lets this timer fire. `buttons` is written at that later moment, so it must
    // outlive the box.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, label, buttons, tick] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box yet, or a modal widget of another kind: the timer stays and looks again 10 ms
        // later.
        if (box == nullptr) return;
        // Deleted later and not at once, because this lambda is still running in the timer's own
        // signal and its captures go with the connection.
        poll->deleteLater();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            buttons->append(button->text());
            if (button->text() == label) chosen = button;
        }
        // Ticked before the click, since the click closes the box and its caller then evaluates
        // the answer.
        if (tick && box->checkBox() != nullptr) box->checkBox()->setChecked(true);
        if (chosen != nullptr) {
            chosen->click();
        } else {
            box->reject();
        }
    });
    poll->start();
}

// Returns the text of a PDF by way of the external tool pdftotext; "-" sends its output to stdout,
// and "-layout" keeps columns side by side. The result is empty if the tool cannot be started,
// takes longer than 30 seconds or reports an error, so callers check for empty text before they
// look for words.
QString PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

}  // namespace

// Apart from qtDialogsSpeakGerman() and boxesOfferTheirAnswersInGerman(), each test builds its own
// FrameFixture, so neither the editor's text nor the counts in fixture.dialogs carry over from one
// test to the next.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FrameFixture::UseTestSettings(); }

    void menusHoldTheCommandsInOrder();
    void commandsHaveTheirKeys();
    void altLettersAreUniqueInEveryMenu();
    void editorIsFixedPitchFromTheStart();
    void qtDialogsSpeakGerman();
    void toolBarShowsIconsPromptsAndTips();
    void statusBarSaysReadyAndShowsPrompts();
    void viewMenuHidesAndShowsTheBars();
    void longLinesWrapAtTheWindowEdge();
    void printingToPdfHoldsTheText();
    void aboutBoxOpensFromMenuAndToolBarAndClosesWithOk();
    void boxesOfferTheirAnswersInGerman();
    void findAndReplaceWholeWords();
    void redoAndSelectAll();
    void copyFollowsTheFocus();
};

void WindowTest::menusHoldTheCommandsInOrder() {
    FrameFixture fixture;
    QStringList titles;
    QList<QStringList> menus;
    // Titles and items are collected in step, so index 3 means the same menu in both lists.
    for (const QAction* action : fixture.frame->menuBar()->actions()) {
        titles.append(action->text());
        menus.append(MenuItems(action->menu()));
    }
    QCOMPARE(titles, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "Be&rechnen", "&Hilfe"}));
    // The items are joined by "|", which none of these texts contains, and split again for the
    // comparison. A "-" between two bars is a separator, so its position is checked too. Adding,
    // moving or renaming a command needs a change here.
    QCOMPARE(menus.at(0), QString::fromUtf8("&Neu\tStrg+N|Ö&ffnen...\tStrg+O|&Importieren...|&Speichern\tStrg+S|Speichern &unter...|Übersicht e&xportieren|"
                                            "Unstimmi&gkeiten exportieren|-|"
                                            "&Drucken...\tStrg+P|Seiten&ansicht|Dru&ckeinrichtung...|-|Letzte Datei|-|&Beenden")
                              .split(u'|'));
    QCOMPARE(menus.at(1), QString::fromUtf8("&Rückgängig\tStrg+Z|&Wiederherstellen\tStrg+Y|-|&Ausschneiden\tStrg+X|"
                                            "&Kopieren\tStrg+C|&Einfügen\tStrg+V|-|Alles a&uswählen\tStrg+A|-|"
                                            "&Suchen...\tStrg+F|Erse&tzen...\tStrg+H")
                              .split(u'|'));
    QCOMPARE(menus.at(2), QString::fromUtf8("&Symbolleiste|Status&leiste|&Übersicht|&Unstimmigkeiten\tStrg+Umschalt+U|&Meldungen")
                              .split(u'|'));
    QCOMPARE(menus.at(3), QString::fromUtf8("&Ratemarkerreliabilität\tF5|&Einstellungen...|&Methodentext kopieren").split(u'|'));
    QCOMPARE(menus.at(4), QString::fromUtf8("&Beschreibung\tF1|&Info über Ratemark...").split(u'|'));
}

void WindowTest::commandsHaveTheirKeys() {
    FrameFixture fixture;
    // toString() gives the portable English names whatever the language, so "Ctrl+N" is expected
    // here although the menu shows "Strg+N". The order counts as well: the first key is the
    // action's primary shortcut.
    const auto keys = [&fixture](const char* name) {
        QStringList shortcuts;
        for (const QKeySequence& key : fixture.Action(name)->shortcuts()) shortcuts.append(key.toString());
        return shortcuts;
    };
    QCOMPARE(keys("fileNew"), QStringList{"Ctrl+N"});
    QCOMPARE(keys("fileOpen"), QStringList{"Ctrl+O"});
    QCOMPARE(keys("fileSave"), QStringList{"Ctrl+S"});
    QCOMPARE(keys("filePrint"), QStringList{"Ctrl+P"});
    QCOMPARE(keys("editUndo"), QStringList({"Ctrl+Z", "Alt+Backspace"}));
    QCOMPARE(keys("editCut"), QStringList({"Ctrl+X", "Shift+Del"}));
    QCOMPARE(keys("editCopy"), QStringList({"Ctrl+C", "Ctrl+Ins"}));
    QCOMPARE(keys("editPaste"), QStringList({"Ctrl+V", "Shift+Ins"}));
    QCOMPARE(keys("editRedo"), QStringList({"Ctrl+Y", "Ctrl+Shift+Z"}));
    QCOMPARE(keys("editSelectAll"), QStringList{"Ctrl+A"});
    QCOMPARE(keys("editFind"), QStringList{"Ctrl+F"});
    QCOMPARE(keys("editReplace"), QStringList{"Ctrl+H"});
    QCOMPARE(keys("nextPane"), QStringList{"F6"});
    QCOMPARE(keys("previousPane"), QStringList{"Shift+F6"});
    QCOMPARE(keys("compute"), QStringList({"F5", "Ctrl+R"}));
    QCOMPARE(keys("description"), QStringList{"F1"});

    // A key press reaches the command: Ctrl+N on a changed text asks first.
    fixture.View().ReplaceText(QStringLiteral("A B\n"));
    // Shortcuts are matched only in the active window, so the key presses below would be lost
    // without this wait.
    fixture.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.frame.get()));
    QTest::keyClick(fixture.frame.get(), Qt::Key_N, Qt::ControlModifier);
    // The question is recorded by fixture.dialogs, so no real box opens and blocks the test.
    QCOMPARE(fixture.dialogs.askedToSaveChanges.size(), 1);

    // Ctrl+R computes as F5 does (F5 is pressed in the Compute tests).
    fixture.View().ReplaceText(QStringLiteral("A B\n1 1\n2 2\n"));
    // Sent to the frame and not triggered as an action, so the second shortcut of Compute is
    // tested on the way a real key takes.
    QTest::keyClick(fixture.frame.get(), Qt::Key_R, Qt::ControlModifier);
    fixture.WaitForCompute();
    QVERIFY(fixture.View().Text().contains(QStringLiteral("=== Paar A (Spalten), B (Zeilen) ===")));
}

// The letter after "&" in a menu text ("&&" is a plain "&"), lower case; empty without one.
static QString AltLetter(const QString& text) {
    // Stops one short of the end, since a final "&" has no letter after it. "Ö&ffnen..." gives
    // "f"; in "A && &B" the loop skips both characters of "&&" and finds "b".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&') continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        // Lower case, because Alt letters do not tell "&S" from "&s" and the two would clash in
        // one menu.
        return text.at(i + 1).toLower();
    }
    return {};
}

void WindowTest::altLettersAreUniqueInEveryMenu() {
    FrameFixture fixture;
    // With recent files the File menu shows its numbered entries too.
    QSettings settings;
    ratemark::WriteRecentFiles(settings, {"/a.txt", "/b.txt", "/c.txt", "/d.txt"});
    // The first frame was built before the recent files were stored, so a new one is made that
    // reads them at the start.
    fixture.frame = std::make_unique<CMainFrame>(fixture.dialogs);

    // QVERIFY2 returns only from this lambda when it fails. The failure is recorded, but the
    // caller goes on with the next menu.
    const auto checkUnique = [](const QString& where, const QList<QAction*>& actions) {
        QStringList letters;
        for (const QAction* action : actions) {
            if (action->isSeparator() || !action->isVisible()) continue;
            const QString letter = AltLetter(action->text());
            // A visible item without a letter is an error too, so the numbered recent files need
            // their "&" as much as the fixed commands.
            QVERIFY2(!letter.isEmpty(), qPrintable(where + QStringLiteral(": no Alt letter in ") + action->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(where + QStringLiteral(": Alt letter used twice: ") + action->text()));
            letters.append(letter);
        }
    };
    checkUnique(QStringLiteral("menu bar"), fixture.frame->menuBar()->actions());
    for (const QAction* menu : fixture.frame->menuBar()->actions()) {
        // Each menu is checked on its own: the same letter may appear in two menus, but not twice
        // within one or twice in the bar.
        checkUnique(menu->text(), menu->menu()->actions());
    }
    // Compute can be reached with Alt letters: "Be&rechnen" > "&Ratemarkerreliabilität".
    QCOMPARE(AltLetter(fixture.frame->menuBar()->actions().at(3)->text()), QStringLiteral("r"));
}

void WindowTest::editorIsFixedPitchFromTheStart() {
    FrameFixture fixture;
    // QFontInfo describes the font that is really used after matching, while QFont would only
    // repeat what was asked for.
    const QFontInfo font(fixture.View().font());
    QVERIFY(font.fixedPitch());
    QCOMPARE(font.pointSize(), 10);
    // The text is laid out in that font too: the document the editor shows takes it.
    QVERIFY(QFontInfo(fixture.View().document()->defaultFont()).fixedPitch());
    // Typed code columns line up: "1" is as wide as a blank.
    const QFontMetrics metrics(fixture.View().font());
    // Holds only if digits and blanks have the same advance; a proportional font would usually
    // make the three digits wider.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("111")), metrics.horizontalAdvance(QStringLiteral("   ")));
}

void WindowTest::qtDialogsSpeakGerman() {
    // Has to come first, since the dialog built below takes its texts from the installed
    // translations. The message names the package because a system without it fails here.
    QVERIFY2(ratemark::InstallQtGermanTexts(*QCoreApplication::instance()),
             "Qt's German texts are missing (package qt6-translations-l10n, scripts/install-deps.sh)");
    // Qt's own file dialog, as it shows where the desktop has no dialogs of its own.
    QFileDialog dialog(nullptr, QStringLiteral("Öffnen"));
    // With a native dialog there would be no Qt labels and buttons to search among the children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    // All texts are gathered before the checks, so a failure can print what the dialog really
    // says.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts.append(label->text());
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts.append(button->text());
    QVERIFY2(texts.contains(QStringLiteral("Suchen in:")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Abbrechen")), qPrintable(texts.join(u'|')));
    // Looks the text up by its context and source, so no print dialog has to be opened for it.
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Drucken"));
}

void WindowTest::toolBarShowsIconsPromptsAndTips() {
    FrameFixture fixture;
    // Found by its object name, which two other tests use as well, so renaming the bar breaks all
    // three.
    const auto* toolBar = fixture.frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    QVERIFY(toolBar != nullptr);
    QStringList buttons;
    for (const QAction* action : toolBar->actions()) {
        // Object names are listed, not texts, so that a change of wording does not disturb the
        // check of the order.
        buttons.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        // Every button shows a picture, with or without an icon theme on the desktop.
        if (!action->isSeparator()) QVERIFY2(!action->icon().pixmap(16, 16).isNull(), qPrintable(action->objectName()));
    }
    // Import, the settings and the exports are at hand; "?" opens the help.
    QCOMPARE(buttons, QString::fromLatin1("fileNew|fileOpen|fileImport|fileSave|-|editCut|editCopy|editPaste|-|filePrint|-|"
                                          "compute|analysisSettings|fileExportOverview|viewDisagreement|-|description")
                          .split(u'|'));

    const QAction* save = fixture.Action("fileSave");
    // The status tip is the full sentence for the status bar, the tool tip the short text at the
    // button. Both are compared literally, so a change of wording has to be made here too.
    QCOMPARE(save->statusTip(), QStringLiteral("Speichert das aktive Dokument."));
    QCOMPARE(save->toolTip(), QStringLiteral("Speichern"));
    QCOMPARE(fixture.Action("editCut")->statusTip(), QString::fromUtf8("Überträgt die Auswahl in die Zwischenablage."));
    QCOMPARE(fixture.Action("editCut")->toolTip(), QStringLiteral("Ausschneiden"));
    QCOMPARE(fixture.Action("appAbout")->toolTip(), QStringLiteral("Info"));
    QCOMPARE(fixture.Action("description")->toolTip(), QStringLiteral("Hilfe (F1)"));
    QCOMPARE(fixture.Action("compute")->toolTip(), QStringLiteral("Berechnen (F5)"));
    QCOMPARE(fixture.Action("fileSaveAs")->statusTip(), QStringLiteral("Speichert das aktive Dokument unter einem neuem Namen."));
    QCOMPARE(fixture.Action("appExit")->statusTip(),
             QStringLiteral("Beendet die Anwendung und fordert zum Speichern der Dokumente auf."));
}

void WindowTest::statusBarSaysReadyAndShowsPrompts() {
    FrameFixture fixture;
    QStatusBar* statusBar = fixture.frame->statusBar();
    QCOMPARE(statusBar->currentMessage(), QStringLiteral("Bereit"));
    fixture.Action("fileSave")->showStatusText(fixture.frame.get());  // as when highlighted
    QCOMPARE(statusBar->currentMessage(), QStringLiteral("Speichert das aktive Dokument."));
    // Qt sends an empty status tip when the pointer leaves an action. The frame has to answer it
    // with "Bereit"; merely showing the empty tip would leave the bar blank.
    QStatusTipEvent leave{QString()};
    QCoreApplication::sendEvent(fixture.frame.get(), &leave);
    QCOMPARE(statusBar->currentMessage(), QStringLiteral("Bereit"));

    // Lock-key indicators only where the platform tells the keys' state; the off-screen one does not.
    QVERIFY(!ratemark::QueryLockKeyState().has_value());
    // Only direct children count, so labels nested in other widgets of the status bar, such as
    // those of a progress bar, do not matter here.
    QVERIFY(statusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).isEmpty());
}

void WindowTest::viewMenuHidesAndShowsTheBars() {
    FrameFixture fixture;
    auto* toolBar = fixture.frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    // Both commands go through the same steps: visible and checked, hidden and unchecked, visible
    // again. The second Trigger leaves the bar as it was found, and the command's name is printed
    // if its visibility is wrong.
    for (const auto& [command, bar] : {std::pair<const char*, QWidget*>{"viewToolBar", toolBar},
                                       std::pair<const char*, QWidget*>{"viewStatusBar", fixture.frame->statusBar()}}) {
        QVERIFY(bar->isVisible());
        QVERIFY(fixture.Action(command)->isChecked());
        fixture.Trigger(command);
        QVERIFY2(!bar->isVisible(), command);
        QVERIFY(!fixture.Action(command)->isChecked());
        fixture.Trigger(command);
        QVERIFY2(bar->isVisible(), command);
    }
}

void WindowTest::longLinesWrapAtTheWindowEdge() {
    FrameFixture fixture;
    // The first line has 2000 characters without a blank, so it can only be broken inside the
    // word; the second, equally long, can be broken at its blanks.
    fixture.View().ReplaceText(QString(2000, u'x') + QStringLiteral("\n") + QStringLiteral("A B ").repeated(500));
    // Lets the layout and the scroll bar's range settle before they are read.
    QCoreApplication::processEvents();
    // The range must be 0 in itself: the policy checked next would merely hide the scroll bar and
    // leave text beyond the edge out of sight.
    QCOMPARE(fixture.View().horizontalScrollBar()->maximum(), 0);
    QCOMPARE(fixture.View().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // lineCount() counts lines as laid out, while the text itself has just the two paragraphs.
    QVERIFY(fixture.View().document()->lineCount() > 2);  // wrapped into more lines than it has
}

void WindowTest::printingToPdfHoldsTheText() {
    FrameFixture fixture;
    fixture.Open(ExampleFile("gemeinsame-kategorien.txt"));
    fixture.Trigger("compute");
    fixture.WaitForCompute();

    // The frame's own printer by reference, so the format and file name set here apply to the
    // print, preview and setup commands below.
    QPrinter& printer = fixture.frame->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = fixture.scratch.FilePath(QStringLiteral("druck.pdf"));
    printer.setOutputFileName(printed);
    fixture.Trigger("filePrint");
    const QString text = PdfText(printed);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing (is poppler-utils installed? scripts/install-deps.sh)");
    QVERIFY(text.contains(QStringLiteral("Anzahl Codierer: 3")));
    QVERIFY(text.contains(QStringLiteral("kappa (Cohen) = 0.619048")));
    QVERIFY(text.contains(QString::fromUtf8("Übereinstimmungen: 6")));

    // The preview paints the same pages; Print Setup works on the same printer.
    const QString previewed = fixture.scratch.FilePath(QStringLiteral("vorschau.pdf"));
    // A new name for each step, so that a file left by the step before cannot be taken for this
    // one's output.
    printer.setOutputFileName(previewed);
    fixture.Trigger("filePrintPreview");
    QCOMPARE(fixture.dialogs.previews, 1);
    // The whole extracted text is compared, not just a few words, so text that only one of the two
    // paints would show up.
    QCOMPARE(PdfText(previewed), text);
    fixture.Trigger("filePrintSetup");
    QCOMPARE(fixture.dialogs.pageSetups, 1);

    // A cancelled print dialog prints nothing.
    const QString cancelled = fixture.scratch.FilePath(QStringLiteral("abgebrochen.pdf"));
    printer.setOutputFileName(cancelled);
    // From here on the print dialog is answered as cancelled; the prints above ran with the answer
    // the fixture starts with.
    fixture.dialogs.printAccepted = false;
    fixture.Trigger("filePrint");
    QVERIFY(!QFile::exists(cancelled));
}

void WindowTest::aboutBoxOpensFromMenuAndToolBarAndClosesWithOk() {
    FrameFixture fixture;
    fixture.Trigger("appAbout");
    QCOMPARE(fixture.dialogs.aboutBoxes, 1);
    // The tool bar's "?" opens the help.
    auto* toolBar = fixture.frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    // The last action is "description", as toolBarShowsIconsPromptsAndTips() checks. The click
    // goes to its actual button and so covers the way from the tool bar to the help window.
    QWidget* lastButton = toolBar->widgetForAction(toolBar->actions().constLast());
    QTest::mouseClick(lastButton, Qt::LeftButton);
    // The pointer is checked first, as the help window may not exist before it is opened.
    QVERIFY(fixture.frame->Description() != nullptr && fixture.frame->Description()->isVisible());

    // The trigger above only raised a counter in fixture.dialogs, so the box itself is built here
    // directly.
    CAboutDlg about(fixture.frame.get());
    QCOMPARE(about.windowTitle(), QStringLiteral("Copyright und Version"));
    // the program's own icon is built in: window and About box show it from any folder
    const QImage icon = ratemark::ApplicationIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    // Images of different pixel formats never compare equal, so the file is converted to the
    // format of the built-in icon first.
    QCOMPARE(icon, QImage(QStringLiteral(RATEMARK_SOURCE_DIR "/data/icons/de.ratemark.Ratemark-32.png"))
                       .convertToFormat(icon.format()));
    // open() returns at once, whereas exec() would block here and the click below would never be
    // sent.
    about.open();
    QVERIFY(about.isVisible());
    QPushButton* ok = about.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok != nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void WindowTest::boxesOfferTheirAnswersInGerman() {
    // The real dialogs, not the recording ones of the fixture. Each call below blocks until its
    // box closes, so AnswerNextBox() always comes before it.
    ratemark::WidgetDialogs dialogs;
    QStringList buttons;
    AnswerNextBox(QStringLiteral("OK"), &buttons);
    // Without the offer to hide repeats the answer is false; the second call makes the offer, has
    // the box ticked and gets true.
    QVERIFY(!dialogs.ShowMessage(QStringLiteral("Hinweis"), false));
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});

    // AnswerNextBox() appends to the list, so it is emptied before each further box.
    buttons.clear();
    AnswerNextBox(QStringLiteral("OK"), &buttons, true);
    QVERIFY(dialogs.ShowMessage(QStringLiteral("Hinweis"), true));  // the repeats are to be hidden
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});

    buttons.clear();
    // Labels are matched including their "&", so the Alt letter of a button is part of what is
    // checked.
    AnswerNextBox(QStringLiteral("&Verwerfen"), &buttons);
    QCOMPARE(dialogs.AskSaveChanges(QStringLiteral("daten.txt")), ratemark::UserDialogs::SaveChanges::Discard);
    // The order of buttons in a box depends on the platform's style, so they are sorted first; "&"
    // sorts before "A", which puts "Abbrechen" last.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"&Speichern", "&Verwerfen", "Abbrechen"}));

    buttons.clear();
    AnswerNextBox(QStringLiteral("Abbrechen"), &buttons);
    QVERIFY(!dialogs.AskSaveAsUtf8(QStringLiteral("daten.txt")));
    buttons.clear();
    AnswerNextBox(QString::fromUtf8("Ü&berschreiben"), &buttons);
    // If no button had this label, AnswerNextBox() would reject the box, so a true answer also
    // shows that the button is there.
    QVERIFY(dialogs.AskOverwriteChangedFile(QStringLiteral("/tmp/daten.txt")));
}

// Every NA as a word becomes 999 in one step that Undo takes back; NAN and NAME stay.
void WindowTest::findAndReplaceWholeWords() {
    FrameFixture fixture;
    // "NA" occurs four times, but as a whole word only in the second and third line. Replacing
    // every occurrence would give "999ME" and "999N".
    const QString data = QStringLiteral("A NAME\n1 NA\nNA 2\nNAN 3\n");
    fixture.View().ReplaceText(data);
    fixture.Trigger("editReplace");
    ratemark::FindReplaceDialog* dialog = fixture.frame->FindReplace();
    QVERIFY(dialog != nullptr && dialog->isVisible());
    // Already ticked when the dialog opens; the test does not set it, so the counts below depend
    // on this default.
    QVERIFY(dialog->WholeWords().isChecked());
    dialog->FindText().setText(QStringLiteral("NA"));
    dialog->ReplacementText().setText(QStringLiteral("999"));
    dialog->ReplaceAll();
    QCOMPARE(fixture.View().Text(), QStringLiteral("A NAME\n1 999\n999 2\nNAN 3\n"));
    QCOMPARE(dialog->Result().text(), QStringLiteral("2 Stellen ersetzt."));
    // A single Undo must restore both places, so ReplaceAll() has to make its changes as one edit
    // step.
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), data);

    // Find selects the next one, round from the start; Ersetzen replaces the one found.
    fixture.View().moveCursor(QTextCursor::End);
    // The cursor is at the end, so nothing follows it and the search has to go on from the start.
    // It passes over "NAME" in block 0 and stops at "1 NA" in block 1.
    dialog->FindNext();
    QCOMPARE(fixture.View().textCursor().selectedText(), QStringLiteral("NA"));
    QCOMPARE(fixture.View().textCursor().blockNumber(), 1);
    dialog->ReplaceNext();
    QCOMPARE(fixture.View().Text(), QStringLiteral("A NAME\n1 999\nNA 2\nNAN 3\n"));
    // After replacing, the dialog has moved on to the next match, "NA 2" in block 2, which is
    // still unchanged.
    QCOMPARE(fixture.View().textCursor().blockNumber(), 2);
    dialog->FindText().setText(QStringLiteral("XYZ"));
    dialog->FindNext();
    QVERIFY(dialog->Result().text().contains(QStringLiteral("nicht vor")));
    // Suchen alone shows no replace fields.
    fixture.Trigger("editFind");
    // The same dialog object serves both commands, so opening it for Suchen has to hide the fields
    // that Ersetzen showed before.
    QVERIFY(!dialog->ReplacementText().isVisible());
}

void WindowTest::redoAndSelectAll() {
    FrameFixture fixture;
    fixture.View().ReplaceText(QStringLiteral("A B\n1 1\n"));
    QVERIFY(!fixture.Action("editRedo")->isEnabled());
    fixture.Trigger("editUndo");
    // ReplaceText() is itself one step that can be undone, so a single Undo leads back to the
    // empty editor.
    QCOMPARE(fixture.View().Text(), QString());
    fixture.Trigger("editRedo");
    QCOMPARE(fixture.View().Text(), QStringLiteral("A B\n1 1\n"));
    fixture.Trigger("editSelectAll");
    // Sizes are compared and not texts, because selectedText() puts U+2029 in place of each line
    // break. Both are one character, so the lengths agree.
    QCOMPARE(fixture.View().textCursor().selectedText().size(), fixture.View().Text().size());
}

// Ctrl+C copies what has the focus: the editor's selection, the study table, the heat map.
void WindowTest::copyFollowsTheFocus() {
    FrameFixture fixture;
    fixture.View().ReplaceText(QStringLiteral("A B C\n1 1 2\n2 2 2\n1 2 1\n3 3 3\n"));
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    fixture.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.frame.get()));

    fixture.View().setFocus();
    fixture.Trigger("editSelectAll");
    QTest::keyClick(&fixture.View(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard must hold ordinary line breaks, so here the whole text is compared and not
    // only its length.
    QCOMPARE(QGuiApplication::clipboard()->text(), fixture.View().Text());

    QTableWidget& table = fixture.frame->Overview().StudyTable();
    table.setFocus();
    // Focus may arrive only after some events, so this waits for it; a key sent too early would
    // test the wrong widget's copy.
    QTRY_VERIFY(table.hasFocus());
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Kennzahl\tWert\tKI unten\tKI oben")));
    // One heading line plus one line per table row, each ended by a line break: a table of 5 rows
    // would give 6.
    QCOMPARE(QGuiApplication::clipboard()->text().count(u'\n'), table.rowCount() + 1);

    ratemark::HeatMapWidget& map = fixture.frame->Overview().HeatMap();
    map.setFocus();
    QTRY_VERIFY(map.hasFocus());
    QTest::keyClick(&map, Qt::Key_C, Qt::ControlModifier);
    // The heat map is copied as a picture, so the check asks the clipboard for an image; the two
    // copies before it held text.
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
