#include "tests/support/common/PendingInput.h"

#include <SDL.h>

#include "common/system/clTerminationSignal.h"

void DropPendingInput()
{
    clTerminationSignal::clear();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;  // no window: no queue
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // events of earlier tests are theirs
    }
}
