#pragma once
// An input the packages cannot turn into a study, or a study the engine could not compute:
// its message (UTF-8) goes to the user as Python's ValueError or R's stop().
#include <stdexcept>

namespace ratemark::bindings {

class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ratemark::bindings
