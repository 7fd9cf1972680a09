#include "tests/support/common/ThreadStarts.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <atomic>

namespace {

std::atomic<int> l_started{0};

}  // namespace

void NoteThreadStarted()
{
    ++l_started;
}

int ThreadsStarted()
{
    return l_started.load();
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

using tCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// The C library's thread creation, which the definition below stands in front of.
tCreate RealCreate()
{
    static const tCreate real = [] {
        void* symbol = dlvsym(RTLD_NEXT, "pthread_create", "GLIBC_2.34");
        return reinterpret_cast<tCreate>(symbol != nullptr ? symbol : dlsym(RTLD_NEXT, "pthread_create"));
    }();
    return real;
}

bool InThisExecutable(void* address)
{
    static const void* const base = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&ThreadsStarted), &info);
        return info.dli_fbase;
    }();
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fbase == base;
}

// The program's code calls thread creation directly (fibers, signal thread) or through
// std::thread, whose start lies in the C++ library one frame further up. A library's
// own threads are created from frames of that library. `frames` starts with the frame
// that took the trace.
bool StartedByTheProgram(void* const* frames, int depth)
{
    for (int i = 1; i < depth; ++i) {
        if (InThisExecutable(frames[i])) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Every thread of the process is created here first: the test executable's definition
// comes before the C library's for every caller, the libraries loaded later included.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                              void* argument)
{
    void* frames[3];
    if (StartedByTheProgram(frames, backtrace(frames, 3))) {
        NoteThreadStarted();
    }
    return RealCreate()(thread, attributes, entry, argument);
}

#endif
