// The report file under attack and accident: parallel runs, a killed run, a planted link, a
// FIFO, a full disk, an input without end. A report is always one run's whole report, and an
// earlier report stays whole until a run has a whole one to put in its place.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <set>

#include "adversarial_texts.h"
#include "cli_process.h"

namespace {

using namespace ratemark::testing;
using namespace std::chrono_literals;

constexpr const char* kOldReport = "an old report that must never be shown as this run's\n";
constexpr const char* kReport = "RATEMARK_OUT.txt";

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// 50 coders by 999 units: a report of about 1.6 MB, computed in a fraction of a second.
std::string LargeDataText(uint32_t seed) {
    return ToDataText(RandomCodes(50, 999, CodeRange(1, 999), seed));
}

// Four runs at once in one folder: each prints its own report, and the report file is one
// of them whole. A small run among large ones was once left inside a large one's report.
TEST_F(CliProcessTest, ParallelRunsEachGetTheirOwnWholeReport) {
    const fs::path folder = root_ / "parallel";
    fs::create_directory(folder);
    std::vector<fs::path> inputs = {root_ / "data.txt"};
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        inputs.push_back(root_ / ("large" + std::to_string(seed) + ".txt"));
        WriteBytes(inputs.back(), LargeDataText(seed));
    }

    std::vector<CliOutcome> alone;
    std::set<std::string> reportsAlone;
    for (size_t i = 0; i < inputs.size(); ++i) {
        alone.push_back(Wait(Start(folder, {"--print", inputs[i].string()})));
        reportsAlone.insert(ReadBytes(folder / kReport));
        ASSERT_FALSE(alone.back().out.empty());
    }

    std::vector<pid_t> runs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        runs.push_back(Start(folder, {"--print", inputs[i].string()}, CliStart().Named("run" + std::to_string(i))));
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        const CliOutcome together = Wait(runs[i], "run" + std::to_string(i));
        EXPECT_EQ(together.exitStatus, alone[i].exitStatus) << inputs[i];
        EXPECT_TRUE(together.out == alone[i].out) << inputs[i] << ": the printout differs from the run alone";
        EXPECT_EQ(together.err, alone[i].err) << inputs[i];
    }
    EXPECT_EQ(reportsAlone.count(ReadBytes(folder / kReport)), 1u) << "the report is no single run's";
    EXPECT_EQ(Listing(folder), std::set<std::string>{kReport});
}

// A run killed in the middle of a large report leaves the earlier report as it was, and no
// file of its own; the next run in that folder works as ever.
TEST_F(CliProcessTest, KilledRunLeavesThePreviousReportWhole) {
    const fs::path folder = root_ / "killed";
    fs::create_directory(folder);
    WriteBytes(folder / kReport, kOldReport);
    // Close agreement over 300 codes: cross tables of 300 categories, a report of gigabytes.
    WriteBytes(root_ / "huge.txt", ToDataText(MostlyAgreeingCodes(50, 999, CodeRange(1, 300), 0.9, 3)));

    const pid_t run = Start(folder, {}, CliStart().Input(root_ / "huge.txt"));
    // Killed once it has written some megabytes into a file in that folder, whatever its name.
    const fs::path descriptors = fs::path("/proc") / std::to_string(run) / "fd";
    bool writing = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 60s;
         !writing && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(10ms)) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(descriptors, ignored)) {
            const std::string target = fs::read_symlink(entry.path(), ignored).string();
            struct stat status {};
            writing = writing || (target.starts_with(folder.string() + "/") &&
                                  ::stat(entry.path().c_str(), &status) == 0 && status.st_size > (8 << 20));
        }
    }
    ::kill(run, SIGKILL);
    const CliOutcome killed = Wait(run);
    ASSERT_TRUE(writing) << "the run never wrote 8 MB of its report";
    EXPECT_EQ(killed.exitStatus, 128 + SIGKILL);

    EXPECT_TRUE(ReadBytes(folder / kReport) == kOldReport) << "the earlier report is gone";
    EXPECT_EQ(Listing(folder), std::set<std::string>{kReport});
    const CliOutcome next = Run(folder, {"--print"});
    EXPECT_EQ(next.exitStatus, 0);
    EXPECT_EQ(Listing(folder), std::set<std::string>{kReport});
}

// Run as root in a sticky folder open to everyone, where nobody has planted RATEMARK_OUT.txt
// as a link to a file of root's: the link is replaced, the file behind it untouched.
TEST_F(CliProcessTest, LinkPlantedByAnotherUserIsReplacedNotWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
    const fs::path folder = root_ / "sticky";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    const fs::path precious = root_ / "precious.txt";
    WriteBytes(precious, "root's own file\n");

    const pid_t planter = ::fork();
    if (planter == 0) {
        const bool planted = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 &&
                             ::setuid(kNobody) == 0 &&
                             ::symlink(precious.c_str(), (folder / kReport).c_str()) == 0;
        ::_exit(planted ? 0 : 1);
    }
    int planted = -1;
    ::waitpid(planter, &planted, 0);
    ASSERT_EQ(planted, 0) << "nobody could not plant the link";

    const CliOutcome outcome = Run(folder, {"--print"});
    const CliOutcome reference = Run(root_, {"--report", (root_ / "reference.txt").string(), "--print"});
    EXPECT_EQ(outcome.exitStatus, reference.exitStatus);
    EXPECT_EQ(outcome.out, reference.out);
    EXPECT_EQ(ReadBytes(precious), "root's own file\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / kReport)));
    EXPECT_EQ(ReadBytes(folder / kReport), ReadBytes(root_ / "reference.txt"));
}

// A FIFO under the default name would hang the run in open(): it is replaced like any file.
// Named on purpose, a FIFO, a device, a link or the input itself is refused before the run.
TEST_F(CliProcessTest, SpecialFilesAndTheInputAsReport) {
    const fs::path folder = root_ / "fifo";
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo((folder / kReport).c_str(), 0644), 0);
    const CliOutcome replaced = Wait(Start(folder, {"--print"}), "run", 20s);
    EXPECT_EQ(replaced.exitStatus, 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / kReport)));
    EXPECT_FALSE(replaced.out.empty());

    const fs::path fifo = root_ / "named-fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path data = root_ / "data.txt";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--report", fifo.string()}, "ratemark-cli: --report '" + fifo.string() +
                                          "' is a FIFO, not a regular file; name a regular file, "
                                          "or '-' for standard output\n"},
        {{"--report", "/dev/full"}, "ratemark-cli: --report '/dev/full' is a device, not a regular "
                                    "file; name a regular file, or '-' for standard output\n"},
        // a pipe of its own: this run would read its own report back from it
        {{"--report", "/dev/stdout", "--print"}, "ratemark-cli: --report '/dev/stdout' is a symbolic "
                                                 "link, not a regular file; name a regular file, or "
                                                 "'-' for standard output\n"},
        {{"--report", data.string(), data.string()},
         "ratemark-cli: the report '" + data.string() +
             "' would replace the data text it is computed from; name another report file\n"},
        // the same file as standard input, under another name
        {{"--report", (root_ / "." / "data.txt").string()},
         "ratemark-cli: the report '" + (root_ / "." / "data.txt").string() +
             "' would replace the data text it is computed from; name another report file\n"},
    };
    for (const auto& c : cases) {
        const CliOutcome refused = Wait(Start(root_, c.args), "run", 20s);
        EXPECT_EQ(refused.exitStatus, 2) << c.args[1];
        EXPECT_EQ(refused.err, c.message);
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(ReadBytes(data), kData);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_FALSE(fs::exists(root_ / kReport));
}

// A data text is at most 64 MiB: /dev/zero, on the command line or as standard input, is
// refused at once; a larger regular file is refused without being read.
TEST_F(CliProcessTest, DataTextOver64MiBIsRefusedBeforeItIsReadWhole) {
    const fs::path sparse = root_ / "sparse.txt";
    WriteBytes(sparse, "A B\n");
    fs::resize_file(sparse, (std::uintmax_t{64} << 20) + 1);
    const struct {
        std::vector<std::string> args;
        fs::path standardInput;
        std::string source;
    } cases[] = {
        {{"/dev/zero"}, {}, "'/dev/zero'"},
        {{}, "/dev/zero", "standard input"},
        {{sparse.string()}, {}, "'" + sparse.string() + "'"},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = Wait(Start(root_, c.args, CliStart().Input(c.standardInput)), "run", 20s);
        EXPECT_EQ(outcome.exitStatus, 2) << c.source;
        EXPECT_EQ(outcome.err, "ratemark-cli: " + c.source + " is larger than 64 MiB, too large for a data text\n");
    }
    EXPECT_FALSE(fs::exists(root_ / kReport));
}

// A full disk: the run fails with the reason, prints nothing, leaves the earlier report whole
// and gives back the space it took. A small file system of the test's own where it may mount
// one; otherwise a file size limit makes the writes fail the same way.
TEST_F(CliProcessTest, ReportOnAFullDisk) {
    const fs::path folder = root_ / "full";
    fs::create_directory(folder);
    const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
    WriteBytes(folder / kReport, kOldReport);
    WriteBytes(root_ / "large.txt", LargeDataText(1));
    struct statvfs before {};
    ::statvfs(folder.c_str(), &before);

    CliStart start = CliStart().Input(root_ / "large.txt");
    if (!mounted) start.FileSizeLimit(256 << 10);
    const CliOutcome outcome = Wait(Start(folder, {"--print"}, start));

    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    const std::string reason = mounted ? "kein Platz mehr auf dem Datenträger" : "File too large";
    EXPECT_TRUE(outcome.err.ends_with("Fehler: Out-File kann nicht geschrieben werden: RATEMARK_OUT.txt (" +
                                      reason + ")\n"))
        << outcome.err.substr(outcome.err.size() - std::min<size_t>(outcome.err.size(), 300));
    EXPECT_EQ(ReadBytes(folder / kReport), kOldReport);
    EXPECT_EQ(Listing(folder), std::set<std::string>{kReport});
    struct statvfs after {};
    ::statvfs(folder.c_str(), &after);
    if (mounted) {
        EXPECT_EQ(after.f_bfree, before.f_bfree) << "the run's file still takes space";
        ::umount2(folder.c_str(), MNT_DETACH);
    }
}

}  // namespace
