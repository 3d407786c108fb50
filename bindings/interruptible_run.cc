/*
 * Runs the study on a worker thread while the calling thread alternates between short waits and
 * asking whether the user has interrupted. Result and exceptions of the computation travel through
 * the future and surface in the caller at get(). The worker uses the caller's arguments and run
 * control by reference, so it is joined before the function is left.
 */
#include "interruptible_run.h"

#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "run_control.h"

namespace ratemark::bindings {
namespace {

constexpr std::chrono::milliseconds kCheckInterval{100};

// Whatever leaves the wait, the computation is stopped and its thread joined first.
struct StopAndJoin {
    RunControl& control;
    std::thread& worker;
    // Cancelling must come before joining, or an interrupt would wait for the whole study. After a
    // normal finish the result is already in the future, so the cancel no longer affects it.
    ~StopAndJoin() {
        control.Cancel();
        if (worker.joinable()) worker.join();
    }
};

}  // namespace

ComputedStudy ComputeInterruptibly(const StudySource& source, const agreement::AnalysisOptions& options,
                                   const std::function<bool()>& interrupted) {
    RunControl control;
    std::packaged_task<ComputedStudy()> task([&] { return ComputeStudy(source, options, &control); });
    std::future<ComputedStudy> computed = task.get_future();
    std::thread worker(std::move(task));
    {
        const StopAndJoin stop{control, worker};
        // An exception from interrupted() also leaves through StopAndJoin.
        while (computed.wait_for(kCheckInterval) != std::future_status::ready) {
            if (interrupted()) throw Interrupted();
        }
    }
    return computed.get();
}

}  // namespace ratemark::bindings
