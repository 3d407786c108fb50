#include "agreement/pooled_thread.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#endif

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ratemark::agreement {

struct PooledThread::Job {
    std::function<void()> task;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
};

namespace {

// A kept thread: sleeps until handed a job, runs it, and offers itself again.
struct KeptThread {
    std::mutex lock;
    std::condition_variable handed;
    std::shared_ptr<PooledThread::Job> job;
};

class KeptThreads {
public:
    void Run(std::shared_ptr<PooledThread::Job> job) {
        KeptThread* worker = nullptr;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (!idle_.empty()) {
                worker = idle_.back();
                idle_.pop_back();
            }
        }
        if (worker == nullptr) {
            Start(std::move(job));
            return;
        }
        {
            const std::lock_guard<std::mutex> hold(worker->lock);
            worker->job = std::move(job);
        }
        worker->handed.notify_one();
    }

    // Starts threads, each idle at once, until `count` are kept.
    void KeepReady(int count) {
        for (;;) {
            {
                const std::lock_guard<std::mutex> hold(lock_);
                if (started_ >= count) return;
            }
            Start(nullptr);
        }
    }

private:
    // A new kept thread, given `job` or (none) idle from the start. Kept for the process's life,
    // like the others: a thread that sleeps costs nothing.
    void Start(std::shared_ptr<PooledThread::Job> job) {
        auto* worker = new KeptThread;
        const bool idle = job == nullptr;
        worker->job = std::move(job);
        try {
            std::thread([this, worker, idle] {
                if (idle) Offer(*worker);
                Serve(*worker);
            }).detach();
        } catch (...) {
            delete worker;
            throw;
        }
        const std::lock_guard<std::mutex> hold(lock_);
        ++started_;
    }

    void Offer(KeptThread& worker) {
        const std::lock_guard<std::mutex> hold(lock_);
        idle_.push_back(&worker);
    }

    void Serve(KeptThread& worker) {
        for (;;) {
            std::shared_ptr<PooledThread::Job> job;
            {
                std::unique_lock<std::mutex> hold(worker.lock);
                worker.handed.wait(hold, [&] { return worker.job != nullptr; });
                job = std::move(worker.job);
            }
            try {
                job->task();
            } catch (...) {
                std::terminate();
            }
            job->task = nullptr;  // what the task holds goes before the caller is told
            Offer(worker);
            {
                const std::lock_guard<std::mutex> hold(job->lock);
                job->done = true;
            }
            job->ended.notify_all();
        }
    }

    std::mutex lock_;
    std::vector<KeptThread*> idle_;
    int started_ = 0;
};

// Never destroyed: its threads may still sleep on its lock while the program exits.
KeptThreads*& SharedSlot() {
    static KeptThreads* threads = nullptr;
    return threads;
}

KeptThreads& SharedThreads() {
    static const bool made = [] {
        SharedSlot() = new KeptThreads;
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        // A child of fork() (Python's multiprocessing) has none of its parent's threads: it
        // starts with none kept, and the parent's are left as they are.
        ::pthread_atfork(nullptr, nullptr, [] { SharedSlot() = new KeptThreads; });
#endif
        return true;
    }();
    static_cast<void>(made);
    return *SharedSlot();
}

}  // namespace

PooledThread::PooledThread(std::function<void()> task) : job_(std::make_shared<Job>()) {
    job_->task = std::move(task);
    SharedThreads().Run(job_);
}

PooledThread& PooledThread::operator=(PooledThread&& other) noexcept {
    if (this != &other) {
        if (joinable()) join();
        job_ = std::move(other.job_);
    }
    return *this;
}

PooledThread::~PooledThread() {
    if (joinable()) join();
}

void KeepThreadsReady(int count) { SharedThreads().KeepReady(count); }

void PooledThread::join() {
    {
        std::unique_lock<std::mutex> hold(job_->lock);
        job_->ended.wait(hold, [&] { return job_->done; });
    }
    job_.reset();
}

}  // namespace ratemark::agreement
