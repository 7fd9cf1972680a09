#include "common/system/clWindowLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

#include "common/system/clLog.h"

namespace {

std::atomic<bool> l_lost{false};
XIOErrorHandler l_previous = nullptr;
bool l_watching = false;

int OnDisplayLost(Display*)
{
    if (!l_lost.exchange(true)) {
        Log() << "The window's display is gone: the program ends." << '\n';
    }
    return 0;
}

// Returning here, instead of exiting as the library would, leaves the display marked as
// broken: every later call on it returns at once.
void KeepRunning(Display*, void*) {}

}  // namespace

void clWindowLoss::watch()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return;
    }
    XSetIOErrorExitHandler(info.info.x11.display, &KeepRunning, nullptr);
    if (info.info.x11.gfxdisplay != nullptr && info.info.x11.gfxdisplay != info.info.x11.display) {
        XSetIOErrorExitHandler(info.info.x11.gfxdisplay, &KeepRunning, nullptr);
    }
    const XIOErrorHandler previous = XSetIOErrorHandler(&OnDisplayLost);
    if (!l_watching) {
        l_previous = previous;
        l_watching = true;
    }
}

bool clWindowLoss::isLost() { return l_lost.load(); }

void clWindowLoss::forget()
{
    if (l_watching) {
        XSetIOErrorHandler(l_previous);
        l_previous = nullptr;
        l_watching = false;
    }
    l_lost.store(false);
}
