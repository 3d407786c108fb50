#include "agreement/pooled_thread.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace ratemark::agreement {
namespace {

// More tasks at once than threads are idle: each is given a thread, none waits for another to
// end. Three tasks that wait for each other would never end otherwise.
TEST(PooledThreads, TasksThatWaitForEachOtherAllRun) {
    std::latch allStarted(3);
    std::vector<PooledThread> tasks;
    for (int i = 0; i < 3; ++i) tasks.emplace_back([&] { allStarted.arrive_and_wait(); });
    for (PooledThread& task : tasks) task.join();
    SUCCEED();
}

// A task after another has ended runs on the thread kept from it, and join() sees what the
// task wrote.
TEST(PooledThreads, ANextTaskRunsOnTheKeptThread) {
    std::thread::id first;
    std::thread::id second;
    PooledThread(([&] { first = std::this_thread::get_id(); })).join();
    PooledThread(([&] { second = std::this_thread::get_id(); })).join();
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second);
}

// The destructor waits for the task, as a join would.
TEST(PooledThreads, LeavingTheScopeWaitsForTheTask) {
    std::atomic<int> done = 0;
    {
        PooledThread task([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = 1;
        });
    }
    EXPECT_EQ(done.load(), 1);
}

// A child of fork() has none of its parent's kept threads: a task there gets a thread of its
// own instead of waiting for one that does not exist.
TEST(PooledThreads, AForkedChildRunsItsTasks) {
    PooledThread(([] {})).join();  // a thread kept in the parent
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);  // a task that never runs would otherwise hang the test
        std::atomic<int> ran = 0;
        PooledThread(([&] { ran = 1; })).join();
        ::_exit(ran.load() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung or was killed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ratemark::agreement
