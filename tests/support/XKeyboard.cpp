/*
 * Sends a key press and release to the X server through libraries opened at run time. Each step
 * depends on the one before: libraries, entry points, display, key code, events. Whatever was
 * opened is closed again on the way out, and a failure at any step gives false.
 */
#include "tests/support/XKeyboard.h"

#include <dlfcn.h>

namespace {

// The documented Xlib and XTEST entry points used, looked up at run time so that the
// tests need no X development files.
using tDisplay = void;
using tOpenDisplay = tDisplay* (*)(const char*);
using tCloseDisplay = int (*)(tDisplay*);
using tStringToKeysym = unsigned long (*)(const char*);
using tKeysymToKeycode = unsigned char (*)(tDisplay*, unsigned long);
using tFlush = int (*)(tDisplay*);
using tSync = int (*)(tDisplay*, int);
using tFakeKeyEvent = int (*)(tDisplay*, unsigned int, int, unsigned long);

}  // namespace

bool PressAndReleaseKey(const char* keysymName)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    bool sent = false;
    if (x11 != nullptr && xtst != nullptr) {
        auto open = reinterpret_cast<tOpenDisplay>(dlsym(x11, "XOpenDisplay"));
        auto close = reinterpret_cast<tCloseDisplay>(dlsym(x11, "XCloseDisplay"));
        auto toKeysym = reinterpret_cast<tStringToKeysym>(dlsym(x11, "XStringToKeysym"));
        auto toKeycode = reinterpret_cast<tKeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
        auto flush = reinterpret_cast<tFlush>(dlsym(x11, "XFlush"));
        auto sync = reinterpret_cast<tSync>(dlsym(x11, "XSync"));
        auto fake = reinterpret_cast<tFakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent"));
        // A null name makes Xlib use the DISPLAY variable.
        tDisplay* display = open != nullptr ? open(nullptr) : nullptr;
        if (display != nullptr && close && toKeysym && toKeycode && flush && sync && fake) {
            const unsigned int code = toKeycode(display, toKeysym(keysymName));
            // Key code 0 means that no key carries the symbol. The release is queued only if the
            // press was, with a delay of 50 milliseconds.
            sent = code != 0 && fake(display, code, 1, 0) != 0 && fake(display, code, 0, 50) != 0;
            flush(display);
            // Waits until the server has handled the requests, before the connection closes; 0
            // keeps pending events.
            sync(display, 0);
        }
        if (display != nullptr && close != nullptr) {
            close(display);
        }
    }
    // Unloaded only after the display is closed, because the function pointers lead into these
    // libraries.
    if (xtst != nullptr) {
        dlclose(xtst);
    }
    if (x11 != nullptr) {
        dlclose(x11);
    }
    return sent;
}
