#pragma once
// ratemark-cli run as a separate process in a folder of its own: started, waited for with a
// time limit, its standard output and error read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ratemark::testing {

namespace fs = std::filesystem;

inline constexpr uid_t kNobody = 65534;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct CliOutcome {
    int exitStatus = -1;  // 128 + the signal for a killed run
    std::string out;
    std::string err;
};

// Where a run's standard output goes.
enum class CliOutput {
    kFile,        // a file in the fixture's folder, read back by Wait
    kFull,        // /dev/full: every write fails as on a full disk
    kClosed,      // no descriptor 1 at all (">&-")
    kBrokenPipe,  // a pipe whose reading end is closed before the run starts
};

// How a run is started besides its folder and arguments.
struct CliStart {
    fs::path standardInput;     // empty: the fixture's data.txt
    bool unprivileged = false;  // a root test drops to nobody first
    std::string name = "run";   // names its output files
    rlim_t fileSizeLimit = RLIM_INFINITY;  // a write beyond fails as on a full disk
    CliOutput output = CliOutput::kFile;
    bool ignoreBrokenPipe = false;  // SIGPIPE ignored, as some parents leave it

    CliStart& Input(fs::path path) { standardInput = std::move(path); return *this; }
    CliStart& AsNobody() { unprivileged = true; return *this; }
    CliStart& Named(std::string runName) { name = std::move(runName); return *this; }
    CliStart& FileSizeLimit(rlim_t bytes) { fileSizeLimit = bytes; return *this; }
    CliStart& Output(CliOutput where) { output = where; return *this; }
    CliStart& IgnoringBrokenPipe() { ignoreBrokenPipe = true; return *this; }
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

    // Starts ratemark-cli; its standard output and error go to files in the fixture's folder.
    pid_t Start(const fs::path& workingDirectory, std::vector<std::string> args,
                const CliStart& start = {}) {
        const fs::path input = start.standardInput.empty() ? root_ / "data.txt" : start.standardInput;
        const fs::path outPath = OutPath(start.name);
        const fs::path errPath = ErrPath(start.name);
        args.insert(args.begin(), RATEMARK_CLI_PATH);
        WriteBytes(outPath, "");
        int brokenPipe[2] = {-1, -1};
        if (start.output == CliOutput::kBrokenPipe) {
            if (::pipe(brokenPipe) != 0) return -1;
            ::close(brokenPipe[0]);  // the reader is gone before the run writes
            brokenPipe[0] = -1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            const int in = ::open(input.c_str(), O_RDONLY);
            int out = -1;
            switch (start.output) {
                case CliOutput::kFile: out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); break;
                case CliOutput::kFull: out = ::open("/dev/full", O_WRONLY); break;
                case CliOutput::kClosed: out = ::open("/dev/null", O_RDONLY); break;  // closed below
                case CliOutput::kBrokenPipe: out = brokenPipe[1]; break;
            }
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
                ::dup2(err, 2) < 0 || ::chdir(workingDirectory.c_str()) != 0) {
                ::_exit(120);
            }
            for (const int descriptor : {in, out, err}) {
                if (descriptor > 2) ::close(descriptor);
            }
            if (start.output == CliOutput::kClosed) ::close(1);
            ::signal(SIGPIPE, start.ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
            if (start.unprivileged && ::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                 ::setuid(kNobody) != 0)) {
                ::_exit(121);
            }
            if (start.fileSizeLimit != RLIM_INFINITY) {
                const rlimit limit{start.fileSizeLimit, start.fileSizeLimit};
                ::signal(SIGXFSZ, SIG_IGN);  // a failing write, not a killed process
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(123);
            }
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(122);
        }
        if (brokenPipe[1] >= 0) ::close(brokenPipe[1]);
        return child;
    }

    // Waits for a started run; one that is still running after `limit` is killed and fails
    // the test, so that a hanging run cannot hang the suite.
    CliOutcome Wait(pid_t child, const std::string& name = "run",
                    std::chrono::seconds limit = std::chrono::seconds(60)) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "ratemark-cli still ran after " << limit.count() << " s";
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CliOutcome outcome;
        outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = ReadBytes(OutPath(name));
        outcome.err = ReadBytes(ErrPath(name));
        return outcome;
    }

    // Runs ratemark-cli in `workingDirectory` with the data text on standard input. With
    // `unprivileged`, a root test drops to nobody first, so that folder permissions hold.
    CliOutcome Run(const fs::path& workingDirectory, std::vector<std::string> args,
                   bool unprivileged = false) {
        return Wait(Start(workingDirectory, std::move(args), unprivileged ? CliStart().AsNobody() : CliStart()));
    }

    fs::path OutPath(const std::string& name) const { return root_ / (name + ".stdout"); }
    fs::path ErrPath(const std::string& name) const { return root_ / (name + ".stderr"); }

    static constexpr const char* kData = "A B\n1 1\n2 2\n1 2\n2 2\n";
    fs::path root_;
};

}  // namespace ratemark::testing
