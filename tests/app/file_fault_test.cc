// Saving and computing when the disk says no: a read-only folder, a full disk, a file another
// program changed. The user is told, and neither the editor's text nor the file is lost.
#include <csignal>
#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>

#include "frame_fixture.h"

using namespace ratemark::testing;

namespace {

// Set in main, before Qt starts a thread: a mount namespace of this process's own, so that the
// small file systems mounted here are seen by nobody else and vanish with the process.
bool privateMounts = false;

bool EnterPrivateMountNamespace() {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A folder holding one file, that can be made read-only or full.
class Folder {
public:
    explicit Folder(const QString& path) : path_(path) { QDir().mkpath(path); }
    ~Folder() {
        if (mounted_) umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        chmod(QFile::encodeName(path_).constData(), 0755);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // A small file system of `kilobytes` size of its own; false where this process may not mount.
    bool MountSmallDisk(int kilobytes) {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        mounted_ = privateMounts &&
                   mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
        return mounted_;
    }

    // Read-only for this process: a read-only remount, or (not as root) the permission bits.
    bool MakeReadOnly() {
        const QByteArray path = QFile::encodeName(path_);
        if (mounted_) return mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
        if (geteuid() == 0) return false;  // root writes whatever the permission bits say
        for (const QString& name : QDir(path_).entryList(QDir::Files)) {
            chmod(QFile::encodeName(FilePath(name)).constData(), 0444);
        }
        return chmod(path.constData(), 0555) == 0;
    }

    QString FilePath(const QString& name) const { return QDir(path_).filePath(name); }
    QString Path() const { return path_; }

private:
    QString path_;
    bool mounted_ = false;
};

// A process file-size limit makes writes fail as on a full disk where no small disk can be mounted.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, SIG_IGN);  // a failing write, not a killed process
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

const QByteArray kSaved("A B\n1 2\n");

}  // namespace

class FileFaultTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FrameFixture::UseTestSettings(); }

    void saveIntoReadOnlyFolderKeepsFileAndText();
    void saveOntoFullDiskKeepsFileAndText();
    void saveOverFileChangedByAnotherProgramAsks_data();
    void saveOverFileChangedByAnotherProgramAsks();
    void computeInReadOnlyWorkingDirectoryNeverShowsOldReport();
};

void FileFaultTest::saveIntoReadOnlyFolderKeepsFileAndText() {
    FrameFixture fixture;
    Folder folder(fixture.scratch.FilePath(QStringLiteral("nur-lesen")));
    folder.MountSmallDisk(256);
    const QString path = folder.FilePath(QStringLiteral("daten.txt"));
    QVERIFY(WriteBytes(path, kSaved));
    if (!folder.MakeReadOnly()) QSKIP("needs a private mount namespace (root with CAP_SYS_ADMIN) or a non-root user");

    fixture.Open(path);
    const QString edited = QStringLiteral("A B\n1 2\n3 4\n");
    fixture.View().ReplaceText(edited);
    fixture.Trigger("fileSave");
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages.constFirst().contains(path));
    QVERIFY(fixture.dialogs.messages.constFirst().contains(QStringLiteral("kann nicht gespeichert werden")));
    QCOMPARE(ReadBytes(path), kSaved);
    QCOMPARE(fixture.View().Text(), edited);
    QVERIFY(fixture.frame->isWindowModified());

    // Saving under a new name there fails the same way and leaves nothing behind.
    fixture.dialogs.fileNamesToSave.enqueue(folder.FilePath(QStringLiteral("neu.txt")));
    fixture.Trigger("fileSaveAs");
    QCOMPARE(fixture.dialogs.messages.size(), 2);
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("daten.txt")});
    QCOMPARE(fixture.frame->Document().Path(), path);
}

void FileFaultTest::saveOntoFullDiskKeepsFileAndText() {
    FrameFixture fixture;
    Folder folder(fixture.scratch.FilePath(QStringLiteral("voll")));
    const bool smallDisk = folder.MountSmallDisk(64);
    const QString path = folder.FilePath(QStringLiteral("daten.txt"));
    QVERIFY(WriteBytes(path, kSaved));
    fixture.Open(path);
    const QString edited = QString::fromLatin1(kSaved) + QStringLiteral("1 2\n").repeated(50000);  // 200 kB

    {
        std::optional<FileSizeLimit> limit;
        if (!smallDisk) limit.emplace(64 * 1024);
        fixture.View().ReplaceText(edited);
        fixture.Trigger("fileSave");
    }
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages.constFirst().contains(QStringLiteral("kann nicht gespeichert werden")));
    QCOMPARE(ReadBytes(path), kSaved);
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("daten.txt")});
    QCOMPARE(fixture.View().Text(), edited);
    QVERIFY(fixture.frame->isWindowModified());
}

void FileFaultTest::saveOverFileChangedByAnotherProgramAsks_data() {
    QTest::addColumn<QByteArray>("theirs");  // null: the other program removed the file
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("asked");

    // Same size as what was opened: only the content tells.
    QTest::newRow("changed, keep theirs") << QByteArray("A B\n9 9\n") << false << true;
    QTest::newRow("changed, overwrite") << QByteArray("A B\n9 9\n") << true << true;
    QTest::newRow("removed") << QByteArray() << false << false;
}

void FileFaultTest::saveOverFileChangedByAnotherProgramAsks() {
    QFETCH(QByteArray, theirs);
    QFETCH(bool, overwrite);
    QFETCH(bool, asked);
    FrameFixture fixture;
    const QString path = fixture.scratch.FilePath(QStringLiteral("daten.txt"));
    QVERIFY(WriteBytes(path, kSaved));
    fixture.Open(path);
    const QString edited = QStringLiteral("A B\n1 2\n3 4\n");
    fixture.View().ReplaceText(edited);

    if (theirs.isNull()) {
        QVERIFY(QFile::remove(path));
    } else {
        QVERIFY(WriteBytes(path, theirs));
    }
    fixture.dialogs.overwriteChangedFile = overwrite;
    fixture.Trigger("fileSave");
    QCOMPARE(fixture.dialogs.askedToOverwrite, asked ? QStringList{path} : QStringList());
    QVERIFY(fixture.dialogs.messages.isEmpty());

    const bool saved = overwrite || !asked;
    QCOMPARE(ReadBytes(path), saved ? edited.toLatin1() : theirs);
    QCOMPARE(fixture.View().Text(), edited);
    QCOMPARE(fixture.frame->isWindowModified(), !saved);
    if (saved) return;

    // The text is still there to be saved elsewhere; the other program's file stays as it is.
    const QString elsewhere = fixture.scratch.FilePath(QStringLiteral("meine.txt"));
    fixture.dialogs.fileNamesToSave.enqueue(elsewhere);
    fixture.Trigger("fileSaveAs");
    QCOMPARE(ReadBytes(elsewhere), edited.toLatin1());
    QCOMPARE(ReadBytes(path), theirs);
}

void FileFaultTest::computeInReadOnlyWorkingDirectoryNeverShowsOldReport() {
    FrameFixture fixture;
    Folder folder(fixture.scratch.FilePath(QStringLiteral("arbeit")));
    folder.MountSmallDisk(256);
    const QByteArray oldReport("\nCodierer: ALT\nAnzahl Codierer: 1\n");
    QVERIFY(WriteBytes(folder.FilePath(QStringLiteral("RATEMARK_OUT.txt")), oldReport));
    if (!folder.MakeReadOnly()) QSKIP("needs a private mount namespace (root with CAP_SYS_ADMIN) or a non-root user");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.Path());

    const QString data = QStringLiteral("A B\n1 1\n2 2\n1 2\n");
    fixture.View().ReplaceText(data);
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QDir::setCurrent(previous);

    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages.constFirst().startsWith(QStringLiteral("Der Bericht RATEMARK_OUT.txt kann nicht geschrieben werden: ")));
    QCOMPARE(fixture.View().Text(), data);
    QCOMPARE(ReadBytes(folder.FilePath(QStringLiteral("RATEMARK_OUT.txt"))), oldReport);
}

int main(int argc, char** argv) {
    privateMounts = EnterPrivateMountNamespace();
    QApplication app(argc, argv);
    FileFaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_fault_test.moc"
