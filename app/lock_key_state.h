#pragma once
// The state of the lock keys, where the window system can tell it.
#include <optional>

namespace ratemark {

struct LockKeyState {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// Asks the X11 display through its keyboard extension. Nothing on other platforms (Wayland,
// the off-screen platform), which do not tell a program the state of the lock keys.
std::optional<LockKeyState> QueryLockKeyState();

}  // namespace ratemark
