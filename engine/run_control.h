#pragma once
// How a caller follows and stops a long run: progress in steps (pair i of n, bootstrap
// replicate j of N) and a cancel flag that the run checks between steps. Optional: a run
// given none behaves exactly as before.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

namespace ratemark {

enum class RunStage { kPairs, kReplicates };

struct RunProgress {
    RunStage stage = RunStage::kPairs;
    int64_t done = 0;   // steps finished, 0 … total
    int64_t total = 0;
};

class RunControl {
public:
    using ProgressCallback = std::function<void(const RunProgress&)>;

    RunControl() = default;
    explicit RunControl(ProgressCallback onProgress) : onProgress_(std::move(onProgress)) {}

    // May be called from any thread; the run stops at its next check.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // Thread-safe. Several threads of one stage may report out of order: a count below one
    // already reported is dropped, so the callback sees each stage's counts rising.
    void Report(const RunProgress& progress) {
        if (!onProgress_) return;
        std::lock_guard lock(mutex_);
        if (progress.stage == lastStage_ && progress.done <= lastDone_ && reported_) return;
        reported_ = true;
        lastStage_ = progress.stage;
        lastDone_ = progress.done;
        onProgress_(progress);
    }

private:
    ProgressCallback onProgress_;
    std::atomic<bool> cancelled_ = false;
    std::mutex mutex_;
    bool reported_ = false;
    RunStage lastStage_ = RunStage::kPairs;
    int64_t lastDone_ = 0;
};

}  // namespace ratemark
