#include "common/system/clWindowLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "common/system/clLog.h"

namespace {

std::atomic<bool> l_lost{false};
XIOErrorHandler l_previous = nullptr;
bool l_watching = false;
bool l_ends_process = false;

int OnDisplayLost(Display*)
{
    if (!l_lost.exchange(true)) {
        Log() << "The window's display is gone: the program ends." << '\n';
    }
    return 0;
}

// Returning here, instead of exiting as the library would, leaves the display marked as
// broken: every later call on it returns at once, but one that waits for an event (as
// the window library's close does) waits for ever. Once the program has nothing left to
// save, the process ends here, without the clean-ups an exit runs, which could reach for
// the display again.
void AfterLoss(Display*, void*)
{
    if (l_ends_process) {
        std::fflush(nullptr);
        _exit(1);
    }
}

}  // namespace

void clWindowLoss::watch()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return;
    }
    XSetIOErrorExitHandler(info.info.x11.display, &AfterLoss, nullptr);
    if (info.info.x11.gfxdisplay != nullptr && info.info.x11.gfxdisplay != info.info.x11.display) {
        XSetIOErrorExitHandler(info.info.x11.gfxdisplay, &AfterLoss, nullptr);
    }
    const XIOErrorHandler previous = XSetIOErrorHandler(&OnDisplayLost);
    if (!l_watching) {
        l_previous = previous;
        l_watching = true;
    }
}

bool clWindowLoss::isLost() { return l_lost.load(); }

void clWindowLoss::endProcessOnLoss() { l_ends_process = true; }

void clWindowLoss::forget()
{
    if (l_watching) {
        XSetIOErrorHandler(l_previous);
        l_previous = nullptr;
        l_watching = false;
    }
    l_lost.store(false);
    l_ends_process = false;
}
