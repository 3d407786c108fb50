// ratemark-cli itself, run as a separate process, where the report cannot be written or the
// input cannot be read: a clear message and the right exit status, never an old report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kData = "A B\n1 1\n2 2\n1 2\n2 2\n";
constexpr const char* kOldReport = "an old report that must never be shown as this run's\n";
constexpr const char* kNotWritten = "Fehler: Out-File kann nicht geschrieben werden: ";
constexpr uid_t kNobody = 65534;

// A string literal with every byte, NUL bytes included.
template <size_t N>
std::string_view Bytes(const char (&literal)[N]) {
    return std::string_view(literal, N - 1);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct CliOutcome {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

class CliProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = (fs::temp_directory_path() / "ratemark-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        root_ = folder;
        // An unprivileged child must reach the folders below.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        WriteBytes(root_ / "data.txt", kData);
    }
    void TearDown() override {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(root_, ignored);
    }

    // Runs ratemark-cli in `workingDirectory` with the data text on standard input. With
    // `unprivileged`, a root test drops to nobody first, so that folder permissions hold.
    CliOutcome Run(const fs::path& workingDirectory, std::vector<std::string> args,
                   bool unprivileged = false) {
        const fs::path outPath = root_ / "stdout";
        const fs::path errPath = root_ / "stderr";
        args.insert(args.begin(), RATEMARK_CLI_PATH);
        const pid_t child = ::fork();
        if (child == 0) {
            const int in = ::open((root_ / "data.txt").c_str(), O_RDONLY);
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
                ::dup2(err, 2) < 0 || ::chdir(workingDirectory.c_str()) != 0) {
                ::_exit(120);
            }
            if (unprivileged && ::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                 ::setuid(kNobody) != 0)) {
                ::_exit(121);
            }
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(122);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        CliOutcome outcome;
        outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = ReadBytes(outPath);
        outcome.err = ReadBytes(errPath);
        return outcome;
    }

    fs::path root_;
};

// The desktop program's Compute in a folder it may not write: the old report stays on disk,
// and nothing of it is passed off as this run's result.
TEST_F(CliProcessTest, ReadOnlyFolderWithAnOldReport) {
    const fs::path folder = root_ / "read-only";
    fs::create_directory(folder);
    WriteBytes(folder / "RATEMARK_OUT.txt", kOldReport);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);

    const CliOutcome outcome = Run(folder, {"--print", "-"}, /*unprivileged=*/true);
    ASSERT_LT(outcome.exitStatus, 120) << "the child could not be set up";
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              std::string(kNotWritten) + "RATEMARK_OUT.txt (keine Schreibberechtigung)\n");
    EXPECT_EQ(ReadBytes(folder / "RATEMARK_OUT.txt"), kOldReport);
}

TEST_F(CliProcessTest, ReportPathThatCannotBeWritten) {
    fs::create_directory(root_ / "a-folder");
    struct Case {
        std::string reportPath;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {(root_ / "a-folder").string(), "ein Verzeichnis trägt diesen Namen"},
        {(root_ / "missing" / "RATEMARK_OUT.txt").string(), "Verzeichnis nicht vorhanden"},
        {(root_ / "data.txt" / "RATEMARK_OUT.txt").string(), "Verzeichnis nicht vorhanden"},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = Run(root_, {"--report", c.reportPath, "--print"});
        EXPECT_EQ(outcome.exitStatus, 1) << c.reportPath;
        EXPECT_EQ(outcome.out, "") << c.reportPath;
        EXPECT_EQ(outcome.err, std::string(kNotWritten) + c.reportPath + " (" + c.reason + ")\n")
            << c.reportPath;
    }
}

// The report opens but a write fails halfway (a full disk): the run says so at its end, and
// the part that was written is not printed as if it were the whole.
TEST_F(CliProcessTest, ReportOnAFullDisk) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const CliOutcome outcome = Run(root_, {"--report", "/dev/full", "--print"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.ends_with(std::string(kNotWritten) +
                                      "/dev/full (kein Platz mehr auf dem Datenträger)\n"))
        << outcome.err;
}

// A folder opens like a file and fails only when read; that is an unreadable input.
TEST_F(CliProcessTest, InputThatIsAFolder) {
    const CliOutcome outcome = Run(root_, {root_.string()});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err, "ratemark-cli: cannot read '" + root_.string() + "'\n");
    EXPECT_FALSE(fs::exists(root_ / "RATEMARK_OUT.txt"));
}

// Names are Windows-1252 bytes: on the terminal every byte becomes its character, the five
// bytes that code page leaves open included; a NUL byte passes through.
TEST_F(CliProcessTest, NamesWithHighBytesPrintAsUtf8) {
    WriteBytes(root_ / "data.txt", Bytes("\x80\x81\xE4 \xFF\x00x\n1 1\n2 2\n"));
    const CliOutcome outcome = Run(root_, {"--print"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_TRUE(outcome.out.starts_with(
        Bytes("\nCodierer: \xE2\x82\xAC\xC2\x81\xC3\xA4\nCodierer: \xC3\xBF\0x\n")))
        << outcome.out;
    EXPECT_TRUE(ReadBytes(root_ / "RATEMARK_OUT.txt")
                    .starts_with(Bytes("\nCodierer: \x80\x81\xE4\nCodierer: \xFF\0x\n")));
}

}  // namespace
