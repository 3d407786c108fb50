#pragma once
// A task on a thread of its own, like std::thread, but on a thread kept from an earlier task
// where one is idle. Starting a thread costs a fraction of a millisecond on the machines we
// measured (the stack mapped and faulted in, the other CPU woken), more than many of the
// tasks a run hands out; a kept thread is only woken. One is started afresh whenever none is
// idle, so a task never waits for another to end.
#include <functional>
#include <memory>

namespace ratemark::agreement {

class PooledThread {
public:
    PooledThread() = default;
    explicit PooledThread(std::function<void()> task);
    PooledThread(PooledThread&& other) noexcept = default;
    PooledThread& operator=(PooledThread&& other) noexcept;
    PooledThread(const PooledThread&) = delete;
    PooledThread& operator=(const PooledThread&) = delete;
    // Waits for the task, as join() does.
    ~PooledThread();

    bool joinable() const { return job_ != nullptr; }
    // Waits until the task has ended. A task must not let an exception escape (as with
    // std::thread, the program ends).
    void join();

    struct Job;

private:
    std::shared_ptr<Job> job_;
};

// Starts kept threads until `count` are kept, without waiting for them: a run that will hand
// out tasks calls it first thing, so that the threads are up (and their CPUs awake) by then.
void KeepThreadsReady(int count);

}  // namespace ratemark::agreement
