#pragma once
// A study computed on a thread of its own while the caller's thread watches for the user's
// interrupt: Python and R see a signal only on their own thread, and the engine stops at its
// next check once its run control is cancelled.
#include <exception>
#include <functional>

#include "study_call.h"

namespace ratemark::bindings {

// The user stopped the computation; the interpreter's own interrupt is pending.
class Interrupted : public std::exception {
public:
    const char* what() const noexcept override { return "the computation was interrupted"; }
};

// `interrupted` runs on the caller's thread about ten times a second while the study is
// computed; once it answers true, the run is cancelled and awaited, and Interrupted thrown.
ComputedStudy ComputeInterruptibly(const StudySource& source, const agreement::AnalysisOptions& options,
                                   const std::function<bool()>& interrupted);

}  // namespace ratemark::bindings
