/*
 * Reads three keyboard indicators from the X server when built with RATEMARK_HAVE_XKB, and
 * otherwise reports no state. The answer is all or nothing: one indicator that cannot be read
 * gives nullopt.
 */
#include "lock_key_state.h"

#include <QGuiApplication>

#ifdef RATEMARK_HAVE_XKB
#include <QtGui/qguiapplication_platform.h>
// After every Qt header: X11 defines macros such as KeyPress and None.
#include <X11/XKBlib.h>
#endif

namespace ratemark {

std::optional<LockKeyState> QueryLockKeyState() {
#ifdef RATEMARK_HAVE_XKB
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return std::nullopt;
    const auto isOn = [display](const char* name, bool& on) {
        // True asks for an existing atom only: a name the server does not know gives 0 and is not
        // created.
        const Atom atom = XInternAtom(display, name, True);
        Bool state = False;
        if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr)) return false;
        on = state == True;
        return true;
    };
    LockKeyState keys;
    if (!isOn("Caps Lock", keys.capsLock) || !isOn("Num Lock", keys.numLock) ||
        !isOn("Scroll Lock", keys.scrollLock)) {
        return std::nullopt;
    }
    return keys;
#else
    return std::nullopt;
#endif
}

}  // namespace ratemark
