/*
 * Sends a synthetic key press and release to a window chosen by its owner's process id, through
 * Xlib entry points loaded at run time. PressAndReleaseKey loads the table, opens a connection,
 * searches the window tree from the root for a matching _NET_WM_PID, and posts both events to the
 * window found. Library handle and connection last for one call, and the connection has to be
 * closed while the table still exists.
 */
#include "tests/support/common/SimulatedKeyboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

// The Xlib entry points used, looked up at run time so that the tests need not link X.
struct stXlib {
    // Has to stay the first member: the pointers below are initialised in declaration order, and
    // each lookup reads this handle.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    template <class tFunction>
    tFunction get(const char* name) const
    {
        return library != nullptr ? reinterpret_cast<tFunction>(dlsym(library, name)) : nullptr;
    }
    decltype(&XOpenDisplay) openDisplay = get<decltype(&XOpenDisplay)>("XOpenDisplay");
    decltype(&XCloseDisplay) closeDisplay = get<decltype(&XCloseDisplay)>("XCloseDisplay");
    decltype(&XInternAtom) internAtom = get<decltype(&XInternAtom)>("XInternAtom");
    decltype(&XQueryTree) queryTree = get<decltype(&XQueryTree)>("XQueryTree");
    decltype(&XGetWindowProperty) getProperty = get<decltype(&XGetWindowProperty)>("XGetWindowProperty");
    decltype(&XFree) free = get<decltype(&XFree)>("XFree");
    decltype(&XStringToKeysym) stringToKeysym = get<decltype(&XStringToKeysym)>("XStringToKeysym");
    decltype(&XKeysymToKeycode) keysymToKeycode = get<decltype(&XKeysymToKeycode)>("XKeysymToKeycode");
    decltype(&XSendEvent) sendEvent = get<decltype(&XSendEvent)>("XSendEvent");
    decltype(&XSync) sync = get<decltype(&XSync)>("XSync");

    ~stXlib()
    {
        if (library != nullptr) {
            dlclose(library);
        }
    }
    bool complete() const
    {
        // A missing library or symbol leaves a null pointer, and the functions below call through
        // the table without checking.
        return openDisplay && closeDisplay && internAtom && queryTree && getProperty && free && stringToKeysym &&
               keysymToKeycode && sendEvent && sync;
    }
};

bool HasPid(const stXlib& x, Display* display, Window window, Atom pidAtom, pid_t pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        x.getProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    // Xlib returns format 32 data as unsigned longs, 8 bytes each on 64-bit Linux, hence the cast
    // before narrowing to pid_t. A window without the property also yields Success, but with
    // format 0, so the status alone proves nothing.
    const bool match = status == Success && data != nullptr && format == 32 && count == 1 &&
                       static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data != nullptr) {
        x.free(data);
    }
    return match;
}

// Depth-first search, parent before children, ending at the first match; 0 means no window in this
// subtree matched.
Window FindWindow(const stXlib& x, Display* display, Window parent, Atom pidAtom, pid_t pid)
{
    if (HasPid(x, display, parent, pidAtom, pid)) {
        return parent;
    }
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (x.queryTree(display, parent, &root, &up, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = FindWindow(x, display, children[i], pidAtom, pid);
        }
    }
    if (children != nullptr) {
        x.free(children);
    }
    return found;
}

void SendKey(const stXlib& x, Display* display, Window window, unsigned int keycode, int type)
{
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.x = 10;
    event.xkey.y = 10;
    event.xkey.keycode = keycode;
    event.xkey.same_screen = True;
    // With propagation on, an event no client selected on this window climbs to its ancestors.
    x.sendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

}  // namespace

bool PressAndReleaseKey(pid_t pid, const char* keysymName)
{
    const stXlib x;
    if (!x.complete()) {
        return false;
    }
    Display* display = x.openDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    // Asks only for an existing atom: None means no client ever interned the name, so no window
    // can carry the property.
    const Atom pidAtom = x.internAtom(display, "_NET_WM_PID", True);
    const Window window = pidAtom != None ? FindWindow(x, display, DefaultRootWindow(display), pidAtom, pid) : 0;
    // Keycode 0 means no key of the current mapping produces the keysym, which fails the call even
    // if the window exists.
    const unsigned int keycode = x.keysymToKeycode(display, x.stringToKeysym(keysymName));
    const bool found = window != 0 && keycode != 0;
    if (found) {
        SendKey(x, display, window, keycode, KeyPress);
        SendKey(x, display, window, keycode, KeyRelease);
        // Waits until the server has processed both events; the program may not have read them
        // yet.
        x.sync(display, False);
    }
    x.closeDisplay(display);
    return found;
}
