// Preloaded into the program by bench/soak.sh: writes the moment of every buffer swap,
// one line of seconds since the epoch per shown frame, to the file SWAP_TIMES_FILE
// names. The script stamps the program's output lines with the same clock, so every
// frame can be put to the child that drew it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void SDL_GL_SwapBuffers(void)
{
    static void (*real)(void);
    static FILE* out;
    static int opened;
    static unsigned long count;
    if (!real) {
        real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    }
    real();
    if (!opened) {
        opened = 1;
        const char* path = getenv("SWAP_TIMES_FILE");
        out = path ? fopen(path, "w") : NULL;
    }
    if (!out) {
        return;
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(out, "%ld.%06ld\n", (long)now.tv_sec, now.tv_nsec / 1000);
    // The first frame at once, so that a start can be timed while it runs; then a
    // second's frames at a time, so that a run cut short loses little.
    if (++count % 60 == 1) {
        fflush(out);
    }
}
