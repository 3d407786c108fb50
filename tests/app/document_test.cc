// Opening and saving documents through the window's commands, and the guard that asks before
// unsaved text is discarded.
#include <QtTest>

#include "frame_fixture.h"
#include "recent_files.h"

using namespace ratemark::testing;
using SaveChanges = ratemark::UserDialogs::SaveChanges;

// Lets SaveChanges be stored in a QVariant, which is how Qt Test carries the "answer" column from
// the rows to QFETCH. The macro specialises a Qt template, so it stands at file scope, ahead of
// the first use as a column type.
Q_DECLARE_METATYPE(ratemark::UserDialogs::SaveChanges)

class DocumentTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the test functions. It has to come first because each
    // FrameFixture clears QSettings when built, and by then the settings must point at the test
    // program's own folder.
    void initTestCase() { FrameFixture::UseTestSettings(); }

    void openAndSaveKeepEncodingAndLineEnds_data();
    void openAndSaveKeepEncodingAndLineEnds();
    void newDocumentIsSavedAsWindows1252();
    void savingForeignCharactersAsksForUtf8();
    void guardAsksBeforeUnsavedTextIsDiscarded_data();
    void guardAsksBeforeUnsavedTextIsDiscarded();
    void windowTitleNamesTheDocument();
    void recentFilesHoldTheLastFour();
    void openingAnUnreadableFileTellsWhy();
};

void DocumentTest::openAndSaveKeepEncodingAndLineEnds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("afterAddingALine");  // "5 6" typed as a last line

    // The bytes FC and E4 followed by ASCII letters are not valid UTF-8, so this text can only be
    // read as a one-byte encoding. The literal is split after \xE4 because a hex escape takes in
    // all hex digits that follow, and "f" and "e" are hex digits. 80 and A0, the euro sign and the
    // no-break space, must come back as the same single bytes.
    QTest::newRow("Windows-1252, CR LF")
        << QByteArray("M\xFCller Sch\xE4" "fer\r\n1 2\r\n\x80\xA0x\r\n")
        << QByteArray("M\xFCller Sch\xE4" "fer\r\n1 2\r\n\x80\xA0x\r\n5 6\r\n");
    // The dash E2 80 93 also exists in Windows-1252, as the single byte 96. A save that forgot the
    // file's encoding would therefore raise no question and show up only in these bytes.
    QTest::newRow("UTF-8, LF") << QByteArray("M\xC3\xBCller \xE2\x80\x93 A\n1 2\n")
                               << QByteArray("M\xC3\xBCller \xE2\x80\x93 A\n1 2\n5 6\n");
    // The mark must be written back by both saves. The literal is split so that the "A" of the
    // header is not read as part of the escape \xBF.
    QTest::newRow("UTF-8 with byte-order mark, CR LF") << QByteArray("\xEF\xBB\xBF" "A B\r\n1 2\r\n")
                                                       << QByteArray("\xEF\xBB\xBF" "A B\r\n1 2\r\n5 6\r\n");
    // Saved unchanged it stays as it was; once edited, the first line end is used throughout.
    QTest::newRow("mixed line ends") << QByteArray("A B\r\n1 2\n3 4\r") << QByteArray("A B\r\n1 2\r\n3 4\r\n5 6\r\n");
}

// Saves twice: first untouched, where the file must keep its bytes, then with a line added, where
// the new line must take on the file's encoding and line end.
void DocumentTest::openAndSaveKeepEncodingAndLineEnds() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, afterAddingALine);
    FrameFixture fixture;
    const QString path = fixture.scratch.FilePath(QStringLiteral("daten.txt"));
    QVERIFY(WriteBytes(path, file));

    fixture.Open(path);
    QVERIFY(!fixture.frame->isWindowModified());
    // Trigger also checks that the command is enabled, so Save has to be available for a document
    // without changes.
    fixture.Trigger("fileSave");
    QCOMPARE(ReadBytes(path), file);

    // The editor's text is handled with plain \n whatever the file uses; the CR LF expected in
    // some rows has to be put back by the save. The check for a last line end keeps "5 6" on a
    // line of its own.
    QString text = fixture.View().Text();
    if (!text.endsWith(u'\n')) text += u'\n';
    fixture.View().ReplaceText(text + QStringLiteral("5 6\n"));
    QVERIFY(fixture.frame->isWindowModified());
    fixture.Trigger("fileSave");
    QCOMPARE(ReadBytes(path), afterAddingALine);
    QVERIFY(!fixture.frame->isWindowModified());
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

void DocumentTest::newDocumentIsSavedAsWindows1252() {
    FrameFixture fixture;
    fixture.View().ReplaceText(QString::fromUtf8("Müller Jäger\n1 2\n"));
    const QString path = fixture.scratch.FilePath(QStringLiteral("neu.txt"));
    // The answer is queued before the command, because the scripted dialog is asked while Trigger
    // is still running.
    fixture.dialogs.fileNamesToSave.enqueue(path);
    fixture.Trigger("fileSave");  // untitled: Save asks for a name
    // ü and ä become one byte each, FC and E4. Both exist in Windows-1252, so the question about
    // UTF-8 must not come up.
    QCOMPARE(ReadBytes(path), QByteArray("M\xFCller J\xE4ger\n1 2\n"));
    QCOMPARE(fixture.dialogs.askedForUtf8, 0);
    QCOMPARE(fixture.frame->Document().Path(), QFileInfo(path).absoluteFilePath());
}

// Ω has no place in Windows-1252, so the save cannot go ahead without a decision. The test refuses
// UTF-8 first, then accepts it, then saves again.
void DocumentTest::savingForeignCharactersAsksForUtf8() {
    FrameFixture fixture;
    fixture.View().ReplaceText(QString::fromUtf8("Ωmega Müller\n1 2\n"));
    const QString path = fixture.scratch.FilePath(QStringLiteral("neu.txt"));

    fixture.dialogs.fileNamesToSave.enqueue(path);
    fixture.dialogs.saveAsUtf8 = false;
    fixture.Trigger("fileSaveAs");
    QCOMPARE(fixture.dialogs.askedForUtf8, 1);
    QVERIFY(!QFile::exists(path));  // nothing replaced silently, nothing written
    QVERIFY(fixture.frame->isWindowModified());

    // The refused attempt has used up its file name, so the same path is queued again.
    fixture.dialogs.fileNamesToSave.enqueue(path);
    fixture.dialogs.saveAsUtf8 = true;
    fixture.Trigger("fileSaveAs");
    QCOMPARE(ReadBytes(path), QByteArray("\xCE\xA9mega M\xC3\xBCller\n1 2\n"));
    QVERIFY(!fixture.frame->isWindowModified());

    // The document is UTF-8 from now on: no more questions.
    fixture.View().ReplaceText(fixture.View().Text() + QString::fromUtf8("Ω\n"));
    fixture.Trigger("fileSave");
    // Still 2, one for the refusal and one for the acceptance: the third save wrote another Ω
    // without asking.
    QCOMPARE(fixture.dialogs.askedForUtf8, 2);
    QCOMPARE(ReadBytes(path), QByteArray("\xCE\xA9mega M\xC3\xBCller\n1 2\n\xCE\xA9\n"));
}

// Three commands with three answers give nine rows. "close" is no menu action here but stands for
// closing the window itself.
void DocumentTest::guardAsksBeforeUnsavedTextIsDiscarded_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<SaveChanges>("answer");
    // Description leaves the text alone (its own window) and so needs no guard.
    for (const char* command : {"fileNew", "fileOpen", "close"}) {
        QTest::addRow("%s, save", command) << QString::fromLatin1(command) << SaveChanges::Save;
        QTest::addRow("%s, discard", command) << QString::fromLatin1(command) << SaveChanges::Discard;
        QTest::addRow("%s, cancel", command) << QString::fromLatin1(command) << SaveChanges::Cancel;
    }
}

// Starts from a file opened and then edited, so that the file on disk, the editor's text and the
// other file all differ and each outcome can be told apart.
void DocumentTest::guardAsksBeforeUnsavedTextIsDiscarded() {
    QFETCH(QString, command);
    QFETCH(SaveChanges, answer);
    FrameFixture fixture;
    const QString path = fixture.scratch.FilePath(QStringLiteral("daten.txt"));
    const QString other = fixture.scratch.FilePath(QStringLiteral("andere.txt"));
    QVERIFY(WriteBytes(path, "A B\n1 2\n"));
    QVERIFY(WriteBytes(other, "C D\n3 4\n"));
    fixture.Open(path);
    const QString edited = QStringLiteral("A B\n1 2\n2 2\n");
    fixture.View().ReplaceText(edited);

    fixture.dialogs.saveChanges = answer;
    // Queued for all commands, though fileOpen alone has a use for it. With Cancel the name must
    // not lead to a change of text.
    fixture.dialogs.fileNamesToOpen.enqueue(other);
    bool closed = false;
    if (command == QStringLiteral("close")) {
        // QWidget::close returns false when the window refuses to close, which is how Cancel shows
        // itself here.
        closed = fixture.frame->close();
    } else {
        // The temporary byte array lives until the end of the full statement, so the pointer stays
        // valid while Trigger runs.
        fixture.Trigger(command.toLatin1().constData());
    }
    // The list holds exactly one entry, so the question came once, and it names the file without
    // its folder.
    QCOMPARE(fixture.dialogs.askedToSaveChanges, QStringList{QStringLiteral("daten.txt")});

    const bool proceeded = answer != SaveChanges::Cancel;
    // Save alone may touch the file: it gains "2 2", while after Discard and Cancel it still reads
    // "A B", "1 2".
    QCOMPARE(ReadBytes(path), QByteArray(answer == SaveChanges::Save ? "A B\n1 2\n2 2\n" : "A B\n1 2\n"));
    if (!proceeded) {
        QCOMPARE(fixture.View().Text(), edited);
        QVERIFY(fixture.frame->isWindowModified());
    }
    if (command == QStringLiteral("close")) QCOMPARE(closed, proceeded);
    if (command == QStringLiteral("fileNew") && proceeded) QCOMPARE(fixture.View().Text(), QString());
    if (command == QStringLiteral("fileOpen") && proceeded) QCOMPARE(fixture.View().Text(), QStringLiteral("C D\n3 4\n"));
}

void DocumentTest::windowTitleNamesTheDocument() {
    FrameFixture fixture;
    // The title is read from the native window, where Qt has already turned a [*] placeholder into
    // an asterisk or nothing. The handle exists because the fixture shows the frame.
    QCOMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("Unbenannt - Ratemark"));
    const QString path = fixture.scratch.FilePath(QStringLiteral("daten.txt"));
    QVERIFY(WriteBytes(path, "A B\n1 2\n"));
    fixture.Open(path);
    QCOMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("daten.txt - Ratemark"));
    fixture.View().ReplaceText(QStringLiteral("A B\n"));
    QCOMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("daten.txt* - Ratemark"));
    // The text was edited just above, so fileNew asks first; without this answer the title might
    // not change.
    fixture.dialogs.saveChanges = SaveChanges::Discard;
    fixture.Trigger("fileNew");
    QCOMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("Unbenannt - Ratemark"));
}

void DocumentTest::recentFilesHoldTheLastFour() {
    QStringList paths;
    {
        FrameFixture fixture;
        QVERIFY(fixture.Action("recentFilePlaceholder")->isVisible());
        QVERIFY(!fixture.Action("recentFilePlaceholder")->isEnabled());
        for (int i = 1; i <= 5; ++i) {
            // Prepending keeps the newest file in front, the order expected of the menu. After
            // five rounds the list runs 5, 4, 3, 2, 1, and removing the last leaves 5, 4, 3, 2.
            paths.prepend(fixture.scratch.FilePath(QStringLiteral("daten%1.txt").arg(i)));
            QVERIFY(WriteBytes(paths.constFirst(), "A B\n" + QByteArray::number(i) + " 1\n"));
            fixture.Open(paths.constFirst());
        }
        paths.removeLast();  // the first file opened has dropped off the list

        QList<QAction*> recent = fixture.frame->findChildren<QAction*>(QStringLiteral("recentFile"));
        QCOMPARE(recent.size(), 4);
        QStringList shown;
        for (QAction* action : recent) {
            QVERIFY(action->isVisible());
            QCOMPARE(action->statusTip(), QString::fromUtf8("Öffnet das Dokument."));
            shown.append(action->data().toString());
        }
        QCOMPARE(shown, paths);
        QVERIFY(recent.constFirst()->text().startsWith(QStringLiteral("&1 ")));
        QVERIFY(!fixture.Action("recentFilePlaceholder")->isVisible());

        // Opening the oldest entry brings it to the front.
        recent.constLast()->trigger();
        QCOMPARE(fixture.View().Text(), QStringLiteral("A B\n2 1\n"));
        // The entry triggered was daten2.txt, at index 3. Moving it to the front turns 5, 4, 3, 2
        // into 2, 5, 4, 3; the list must not grow or hold the file twice.
        paths.move(3, 0);
        QSettings settings;
        QCOMPARE(ratemark::ReadRecentFiles(settings), paths);

        // The list lives on in the settings, under the program's organisation and name.
        QVERIFY(settings.fileName().contains(QString::fromUtf8(ratemark::kOrganizationName)));
        // A bare CMainFrame, not a second FrameFixture, whose constructor would clear the very
        // settings this step reads.
        CMainFrame next(fixture.dialogs);
        QStringList shownNext;
        for (QAction* action : next.findChildren<QAction*>(QStringLiteral("recentFile"))) {
            shownNext.append(action->data().toString());
        }
        QCOMPARE(shownNext, paths);
    }
}

void DocumentTest::openingAnUnreadableFileTellsWhy() {
    FrameFixture fixture;
    fixture.View().ReplaceText(QStringLiteral("A B\n1 2\n"));
    // Lets the guard pass, so that opening gets as far as the file, which was never created.
    fixture.dialogs.saveChanges = SaveChanges::Discard;
    fixture.Open(fixture.scratch.FilePath(QStringLiteral("fehlt.txt")));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages.constFirst().contains(QStringLiteral("fehlt.txt")));
    QCOMPARE(fixture.View().Text(), QStringLiteral("A B\n1 2\n"));  // nothing was replaced
    // The asterisk must remain: the user agreed to discard the text, but the failed opening left
    // it in place, still unsaved.
    QCOMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("Unbenannt* - Ratemark"));
}

// The .moc file is included below because the Q_OBJECT class is declared in this source file and
// its meta-object code needs the full class.
QTEST_MAIN(DocumentTest)
#include "document_test.moc"
