#include "tests/support/common/SimulatedPlayer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// The Xlib entry points used, looked up at run time so that the tests need not link X.
struct stXlib {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    template <class tFunction>
    tFunction get(const char* name) const
    {
        return library != nullptr ? reinterpret_cast<tFunction>(dlsym(library, name)) : nullptr;
    }
    decltype(&XOpenDisplay) openDisplay = get<decltype(&XOpenDisplay)>("XOpenDisplay");
    decltype(&XInternAtom) internAtom = get<decltype(&XInternAtom)>("XInternAtom");
    decltype(&XQueryTree) queryTree = get<decltype(&XQueryTree)>("XQueryTree");
    decltype(&XGetWindowProperty) getProperty = get<decltype(&XGetWindowProperty)>("XGetWindowProperty");
    decltype(&XFree) free = get<decltype(&XFree)>("XFree");
    decltype(&XStringToKeysym) stringToKeysym = get<decltype(&XStringToKeysym)>("XStringToKeysym");
    decltype(&XKeysymToKeycode) keysymToKeycode = get<decltype(&XKeysymToKeycode)>("XKeysymToKeycode");
    decltype(&XSendEvent) sendEvent = get<decltype(&XSendEvent)>("XSendEvent");
    decltype(&XSync) sync = get<decltype(&XSync)>("XSync");
    decltype(&XGetWindowAttributes) getAttributes = get<decltype(&XGetWindowAttributes)>("XGetWindowAttributes");
    decltype(&XGetImage) getImage = get<decltype(&XGetImage)>("XGetImage");
    decltype(&XRaiseWindow) raiseWindow = get<decltype(&XRaiseWindow)>("XRaiseWindow");
    decltype(&XSetErrorHandler) setErrorHandler = get<decltype(&XSetErrorHandler)>("XSetErrorHandler");

    ~stXlib()
    {
        if (library != nullptr) {
            dlclose(library);
        }
    }
    bool complete() const
    {
        return openDisplay && internAtom && queryTree && getProperty && free && stringToKeysym && keysymToKeycode &&
               sendEvent && sync && getAttributes && getImage && raiseWindow && setErrorHandler;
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
    const bool match = status == Success && data != nullptr && format == 32 && count == 1 &&
                       static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data != nullptr) {
        x.free(data);
    }
    return match;
}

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

const stXlib& Xlib()
{
    static const stXlib x;
    return x;
}

// The display, opened at the first look and kept for the life of the process: the
// display server starts itself over whenever its last client leaves, and looks that
// came and went while the program was not yet connected would make it start over at
// every look, holding up the program's own connection.
Display* SharedDisplay()
{
    static Display* display = nullptr;
    if (display == nullptr && Xlib().complete()) {
        display = Xlib().openDisplay(nullptr);
    }
    return display;
}

// A window that went away while the player looked at it.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The window of `pid`. A window not yet on the screen counts as none: a player can
// neither see it nor type into it, and the program may not listen to its keys before it
// shows it.
// The other windows of the display come and go while the player looks among them (the
// suite's other processes share the display): one gone between the listing and the look
// is no fault, whereas Xlib's own handler would end the test process on it and leave its
// program running. Errors are ignored only while the player looks.
class clProgramWindow {
public:
    explicit clProgramWindow(pid_t pid) : m_display(SharedDisplay())
    {
        if (m_display == nullptr) {
            return;
        }
        const stXlib& x = Xlib();
        m_handler = x.setErrorHandler(&IgnoreXError);
        const Atom pidAtom = x.internAtom(m_display, "_NET_WM_PID", True);
        if (pidAtom != None) {
            m_window = FindWindow(x, m_display, DefaultRootWindow(m_display), pidAtom, pid);
        }
        XWindowAttributes attributes{};
        if (m_window != 0 &&
            (x.getAttributes(m_display, m_window, &attributes) == 0 || attributes.map_state != IsViewable)) {
            m_window = 0;
        }
    }
    ~clProgramWindow()
    {
        if (m_display != nullptr) {
            Xlib().sync(m_display, False);
            Xlib().setErrorHandler(m_handler);
        }
    }
    clProgramWindow(const clProgramWindow&) = delete;
    clProgramWindow& operator=(const clProgramWindow&) = delete;

    const stXlib& x() const { return Xlib(); }
    Display* display() const { return m_display; }
    Window window() const { return m_window; }

private:
    Display* m_display;
    Window m_window = 0;
    XErrorHandler m_handler = nullptr;
};

// The bits of `mask` as an 8-bit channel.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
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
    x.sendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

}  // namespace

bool PressAndReleaseKey(pid_t pid, const char* keysymName)
{
    const clProgramWindow program(pid);
    Display* display = program.display();
    if (program.window() == 0) {
        return false;
    }
    const stXlib& x = program.x();
    const unsigned int keycode = x.keysymToKeycode(display, x.stringToKeysym(keysymName));
    if (keycode == 0) {
        return false;
    }
    SendKey(x, display, program.window(), keycode, KeyPress);
    SendKey(x, display, program.window(), keycode, KeyRelease);
    x.sync(display, False);
    return true;
}

stPicture WindowPicture(pid_t pid)
{
    const clProgramWindow program(pid);
    XWindowAttributes attributes{};
    if (program.window() == 0 ||
        program.x().getAttributes(program.display(), program.window(), &attributes) == 0) {
        return {};
    }
    // Windows of other programs on the display may cover it, and a covered part reads as
    // theirs: raise it and let the program draw a few frames first.
    program.x().raiseWindow(program.display(), program.window());
    program.x().sync(program.display(), False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XImage* image = program.x().getImage(program.display(), program.window(), 0, 0, attributes.width,
                                         attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    stPicture picture(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.set(x, y, {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                               Channel(pixel, image->blue_mask), 255});
        }
    }
    XDestroyImage(image);
    return picture;
}
