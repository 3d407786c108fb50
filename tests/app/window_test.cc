// The main window itself: menus, keys, tool bar, status bar, printing and the About box.
#include <QDialogButtonBox>
#include <QCheckBox>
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

#include "aboutdlg.h"
#include "app_icons.h"
#include "frame_fixture.h"
#include "lock_key_state.h"
#include "widget_dialogs.h"

using namespace ratemark::testing;

namespace {

// The visible items of a menu: their texts, separators as "-".
QStringList MenuItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible()) continue;
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}

// Once the next modal box shows, notes its buttons' texts, ticks its check box if asked and
// clicks the button labelled `label` (or, lacking one, closes the box so that nothing blocks).
void AnswerNextBox(const QString& label, QStringList* buttons, bool tick = false) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, label, buttons, tick] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        poll->deleteLater();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            buttons->append(button->text());
            if (button->text() == label) chosen = button;
        }
        if (tick && box->checkBox() != nullptr) box->checkBox()->setChecked(true);
        if (chosen != nullptr) {
            chosen->click();
        } else {
            box->reject();
        }
    });
    poll->start();
}

QString PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FrameFixture::UseTestSettings(); }

    void menusHoldTheCommandsInOrder();
    void commandsHaveTheirKeys();
    void toolBarShowsIconsPromptsAndTips();
    void statusBarSaysReadyAndShowsPrompts();
    void viewMenuHidesAndShowsTheBars();
    void longLinesWrapAtTheWindowEdge();
    void printingToPdfHoldsTheText();
    void aboutBoxOpensFromMenuAndToolBarAndClosesWithOk();
    void boxesOfferTheirAnswersInGerman();
};

void WindowTest::menusHoldTheCommandsInOrder() {
    FrameFixture fixture;
    QStringList titles;
    QList<QStringList> menus;
    for (const QAction* action : fixture.frame->menuBar()->actions()) {
        titles.append(action->text());
        menus.append(MenuItems(action->menu()));
    }
    QCOMPARE(titles, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Hilfe", "Berechnen"}));
    QCOMPARE(menus.at(0), QString::fromUtf8("&Neu\tStrg+N|Ö&ffnen...\tStrg+O|&Speichern\tStrg+S|Speichern &unter...|-|"
                                            "&Drucken...\tStrg+P|&Seitenansicht|Dru&ckeinrichtung...|-|Letzte Datei|-|&Beenden")
                              .split(u'|'));
    QCOMPARE(menus.at(1), QString::fromUtf8("&Rückgängig\tStrg+Z|-|&Ausschneiden\tStrg+X|&Kopieren\tStrg+C|&Einfügen\tStrg+V")
                              .split(u'|'));
    QCOMPARE(menus.at(2), QStringList({"&Symbolleiste", "Status&leiste"}));
    QCOMPARE(menus.at(3), QString::fromUtf8("&Info über Ratemark...|Beschreibung").split(u'|'));
    QCOMPARE(menus.at(4), QString::fromUtf8("Ratemarkerreliabilität").split(u'|'));
}

void WindowTest::commandsHaveTheirKeys() {
    FrameFixture fixture;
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
    QCOMPARE(keys("nextPane"), QStringList{"F6"});
    QCOMPARE(keys("previousPane"), QStringList{"Shift+F6"});

    // A key press reaches the command: Ctrl+N on a changed text asks first.
    fixture.View().ReplaceText(QStringLiteral("A B\n"));
    fixture.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.frame.get()));
    QTest::keyClick(fixture.frame.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(fixture.dialogs.askedToSaveChanges.size(), 1);
}

void WindowTest::toolBarShowsIconsPromptsAndTips() {
    FrameFixture fixture;
    const auto* toolBar = fixture.frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    QVERIFY(toolBar != nullptr);
    QStringList buttons;
    for (const QAction* action : toolBar->actions()) {
        buttons.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        // Every button shows a picture, with or without an icon theme on the desktop.
        if (!action->isSeparator()) QVERIFY2(!action->icon().pixmap(16, 16).isNull(), qPrintable(action->objectName()));
    }
    QCOMPARE(buttons, QString::fromLatin1("fileNew|fileOpen|fileSave|-|editCut|editCopy|editPaste|-|filePrint|appAbout").split(u'|'));

    const QAction* save = fixture.Action("fileSave");
    QCOMPARE(save->statusTip(), QStringLiteral("Speichert das aktive Dokument."));
    QCOMPARE(save->toolTip(), QStringLiteral("Speichern"));
    QCOMPARE(fixture.Action("editCut")->statusTip(), QString::fromUtf8("Überträgt die Auswahl in die Zwischenablage."));
    QCOMPARE(fixture.Action("editCut")->toolTip(), QStringLiteral("Ausschneiden"));
    QCOMPARE(fixture.Action("appAbout")->toolTip(), QStringLiteral("Info"));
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
    QStatusTipEvent leave{QString()};
    QCoreApplication::sendEvent(fixture.frame.get(), &leave);
    QCOMPARE(statusBar->currentMessage(), QStringLiteral("Bereit"));

    // Lock-key indicators only where the platform tells the keys' state; the off-screen one does not.
    QVERIFY(!ratemark::QueryLockKeyState().has_value());
    QVERIFY(statusBar->findChildren<QLabel*>().isEmpty());
}

void WindowTest::viewMenuHidesAndShowsTheBars() {
    FrameFixture fixture;
    auto* toolBar = fixture.frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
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
    fixture.View().ReplaceText(QString(2000, u'x') + QStringLiteral("\n") + QStringLiteral("A B ").repeated(500));
    QCoreApplication::processEvents();
    QCOMPARE(fixture.View().horizontalScrollBar()->maximum(), 0);
    QCOMPARE(fixture.View().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(fixture.View().document()->lineCount() > 2);  // wrapped into more lines than it has
}

void WindowTest::printingToPdfHoldsTheText() {
    FrameFixture fixture;
    fixture.Open(ExampleFile("gemeinsame-kategorien.txt"));
    fixture.Trigger("compute");
    fixture.WaitForCompute();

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
    printer.setOutputFileName(previewed);
    fixture.Trigger("filePrintPreview");
    QCOMPARE(fixture.dialogs.previews, 1);
    QCOMPARE(PdfText(previewed), text);
    fixture.Trigger("filePrintSetup");
    QCOMPARE(fixture.dialogs.pageSetups, 1);

    // A cancelled print dialog prints nothing.
    const QString cancelled = fixture.scratch.FilePath(QStringLiteral("abgebrochen.pdf"));
    printer.setOutputFileName(cancelled);
    fixture.dialogs.printAccepted = false;
    fixture.Trigger("filePrint");
    QVERIFY(!QFile::exists(cancelled));
}

void WindowTest::aboutBoxOpensFromMenuAndToolBarAndClosesWithOk() {
    FrameFixture fixture;
    fixture.Trigger("appAbout");
    auto* toolBar = fixture.frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    QWidget* lastButton = toolBar->widgetForAction(toolBar->actions().constLast());
    QTest::mouseClick(lastButton, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.aboutBoxes, 2);

    CAboutDlg about(fixture.frame.get());
    QCOMPARE(about.windowTitle(), QStringLiteral("Copyright und Version"));
    // the program's own icon is built in: window and About box show it from any folder
    const QImage icon = ratemark::ApplicationIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(icon, QImage(QStringLiteral(RATEMARK_SOURCE_DIR "/data/icons/de.ratemark.Ratemark-32.png"))
                       .convertToFormat(icon.format()));
    about.open();
    QVERIFY(about.isVisible());
    QPushButton* ok = about.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok != nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void WindowTest::boxesOfferTheirAnswersInGerman() {
    ratemark::WidgetDialogs dialogs;
    QStringList buttons;
    AnswerNextBox(QStringLiteral("OK"), &buttons);
    QVERIFY(!dialogs.ShowMessage(QStringLiteral("Hinweis"), false));
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});

    buttons.clear();
    AnswerNextBox(QStringLiteral("OK"), &buttons, true);
    QVERIFY(dialogs.ShowMessage(QStringLiteral("Hinweis"), true));  // the repeats are to be hidden
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});

    buttons.clear();
    AnswerNextBox(QStringLiteral("&Verwerfen"), &buttons);
    QCOMPARE(dialogs.AskSaveChanges(QStringLiteral("daten.txt")), ratemark::UserDialogs::SaveChanges::Discard);
    buttons.sort();
    QCOMPARE(buttons, QStringList({"&Speichern", "&Verwerfen", "Abbrechen"}));

    buttons.clear();
    AnswerNextBox(QStringLiteral("Abbrechen"), &buttons);
    QVERIFY(!dialogs.AskSaveAsUtf8(QStringLiteral("daten.txt")));
    buttons.clear();
    AnswerNextBox(QString::fromUtf8("Ü&berschreiben"), &buttons);
    QVERIFY(dialogs.AskOverwriteChangedFile(QStringLiteral("/tmp/daten.txt")));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
