// The report file itself: where its bytes go before and after Finish, what a failed write
// leaves, and which files of earlier runs it removes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "report_file.h"

namespace ratemark {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = (fs::temp_directory_path() / "ratemark-report-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        target_ = folder_ / "RATEMARK_OUT.txt";
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    fs::path target_;
};

// The earlier report stays until Finish; then the target is this run's file, with the earlier
// report's mode whatever the umask, and a hard link to the old one keeps the old bytes. Read back through the
// run's own descriptor, the report stays this run's after another run has replaced the file.
TEST_F(ReportFileTest, FinishPutsTheRunsOwnFileInPlaceOfTheTarget) {
    WriteBytes(target_, "earlier report");
    fs::permissions(target_, fs::perms(0604));
    fs::create_hard_link(target_, folder_ / "kept.txt");
    const mode_t previousMask = ::umask(027);
    ReportFile report(target_.string());
    ASSERT_TRUE(report.Begin());
    const std::string block(300000, 'x');  // more than one write's worth
    report.Append("\nCodierer: A");
    report.Append(block);
    EXPECT_EQ(ReadBytes(target_), "earlier report");
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"RATEMARK_OUT.txt", "kept.txt"}));

    report.Finish();
    ::umask(previousMask);
    ASSERT_TRUE(report.Intact()) << report.FailureReason();
    EXPECT_EQ(ReadBytes(target_), "\nCodierer: A" + block);
    EXPECT_EQ(ReadBytes(folder_ / "kept.txt"), "earlier report");
    EXPECT_EQ(fs::status(target_).permissions(), fs::perms(0604));
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{"RATEMARK_OUT.txt", "kept.txt"}));

    WriteBytes(folder_ / "later.txt", "a later run's report");
    fs::rename(folder_ / "later.txt", target_);
    std::string bytes;
    ASSERT_TRUE(report.ReadAt(0, 12, bytes));
    EXPECT_EQ(bytes, "\nCodierer: A");
    EXPECT_EQ(report.Size(), 12 + block.size());
}

// The first failed write ends the report: nothing more is written, the run's file goes with
// the space it took, and Finish leaves the earlier report in place.
TEST_F(ReportFileTest, FailedWriteDropsTheRunsFileAndKeepsTheEarlierReport) {
    WriteBytes(target_, "earlier report");
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    limit.rlim_cur = 100000;
    ::setrlimit(RLIMIT_FSIZE, &limit);

    ReportFile report(target_.string());
    ASSERT_TRUE(report.Begin());
    report.Append(std::string(400000, 'x'));
    const bool intactAfterFailure = report.Intact();
    report.Append("more");
    report.Finish();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(intactAfterFailure);
    EXPECT_FALSE(report.Intact());
    EXPECT_EQ(report.FailureReason(), target_.string() + " (File too large)");
    EXPECT_EQ(report.Descriptor(), -1);
    EXPECT_EQ(ReadBytes(target_), "earlier report");
    EXPECT_EQ(Listing(folder_), std::set<std::string>{"RATEMARK_OUT.txt"});
}

// Where a run's file had a name when the run was killed, the next run for that target removes
// it; a file that a running run holds, or that merely looks alike, stays.
TEST_F(ReportFileTest, NextRunRemovesWhatAKilledRunLeft) {
    const std::string killed = ".RATEMARK_OUT.txt.0123456789ab.part";
    const std::string running = ".RATEMARK_OUT.txt.ba9876543210.part";
    const std::set<std::string> unrelated = {".RATEMARK_OUT.txt.notarandom12.part",
                                             ".OTHER.txt.0123456789ab.part", "RATEMARK_OUT.txt.part"};
    WriteBytes(folder_ / killed, "half a report");
    WriteBytes(folder_ / running, "half a report");
    for (const std::string& name : unrelated) WriteBytes(folder_ / name, "someone's file");
    const int held = ::open((folder_ / running).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ReportFile report(target_.string());
    ASSERT_TRUE(report.Begin());
    report.Finish();
    ::close(held);

    std::set<std::string> expected = unrelated;
    expected.insert({running, "RATEMARK_OUT.txt"});
    EXPECT_EQ(Listing(folder_), expected);
}

// Who may read the report stays as it was: a private report stays private, a shared one stays
// shared whatever this process's umask; only a report that did not exist takes the umask.
TEST_F(ReportFileTest, ReplacedReportKeepsItsPermissionBits) {
    const struct {
        const char* name;
        int earlierMode;  // -1: no earlier report
        mode_t umask;
        int expected;
    } cases[] = {
        {"NoEarlierReportTakesTheUmask", -1, 027, 0640},
        {"PrivateStaysPrivate", 0600, 022, 0600},
        {"SharedStaysShared", 0664, 077, 0664},
        {"ReadOnlyForOthers", 0640, 0, 0640},
        {"SetIdBitsGoAsOnAWrite", 06755, 022, 0755},
    };
    for (const auto& c : cases) {
        fs::remove(target_);
        if (c.earlierMode >= 0) {
            WriteBytes(target_, "earlier report");
            ASSERT_EQ(::chmod(target_.c_str(), static_cast<mode_t>(c.earlierMode)), 0);
        }
        const mode_t previousMask = ::umask(c.umask);
        ReportFile report(target_.string());
        const bool begun = report.Begin();
        report.Append("new report");
        report.Finish();
        ::umask(previousMask);
        ASSERT_TRUE(begun && report.Intact()) << c.name << ": " << report.FailureReason();
        struct stat target {};
        ASSERT_EQ(::stat(target_.c_str(), &target), 0);
        EXPECT_EQ(target.st_mode & 07777, static_cast<mode_t>(c.expected)) << c.name;
        EXPECT_EQ(ReadBytes(target_), "new report") << c.name;
    }
}

// The report keeps its group, and under root its owner too, as an edit in place would.
TEST_F(ReportFileTest, ReplacedReportKeepsItsGroupAndOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "setting another group and owner needs root";
    WriteBytes(target_, "earlier report");
    ASSERT_EQ(::chown(target_.c_str(), 4321, 4242), 0);
    ASSERT_EQ(::chmod(target_.c_str(), 0640), 0);
    ReportFile report(target_.string());
    ASSERT_TRUE(report.Begin());
    report.Append("new report");
    report.Finish();
    ASSERT_TRUE(report.Intact()) << report.FailureReason();
    struct stat target {};
    ASSERT_EQ(::stat(target_.c_str(), &target), 0);
    EXPECT_EQ(target.st_uid, 4321u);
    EXPECT_EQ(target.st_gid, 4242u);
    EXPECT_EQ(target.st_mode & 07777, 0640u);
}

// A user who may not take over the report's group must not widen who reads it: the group the
// new file gets has no more rights than everyone else had on the earlier report.
TEST_F(ReportFileTest, GroupThatCannotBeKeptGetsNoMoreThanOthers) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second user is made from root";
    fs::permissions(folder_, fs::perms::all);
    WriteBytes(target_, "earlier report");
    ASSERT_EQ(::chown(target_.c_str(), 0, 4242), 0);
    ASSERT_EQ(::chmod(target_.c_str(), 0642), 0);  // the group may read, others only write
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An ordinary user in no group but its own.
        if (::setgroups(0, nullptr) != 0 || ::setgid(1234) != 0 || ::setuid(1234) != 0) ::_exit(2);
        ReportFile report(target_.string());
        if (!report.Begin()) ::_exit(3);
        report.Append("new report");
        report.Finish();
        ::_exit(report.Intact() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat target {};
    ASSERT_EQ(::stat(target_.c_str(), &target), 0);
    EXPECT_EQ(target.st_gid, 1234u);
    EXPECT_EQ(target.st_mode & 07777, 0622u);
}

}  // namespace
}  // namespace ratemark
