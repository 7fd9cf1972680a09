// The tests' record of thread starts, which chooses what the ThreadSanitizer suite runs:
// a thread the program's code starts counts, whether by std::thread or directly, a
// library's own thread does not. The record is kept in the plain build only.
#include "tests/support/common/ThreadStarts.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <pthread.h>

#include <thread>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

void* Nothing(void*)
{
    return nullptr;
}

int NothingForSdl(void*)
{
    return 0;
}

TEST(ThreadStarts, TheProgramsThreadsCountAndALibrarysOwnDoNot)
{
    const int before = ThreadsStarted();
    std::thread([] {}).join();
    EXPECT_EQ(ThreadsStarted(), before + 1) << "std::thread";

    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, &Nothing, nullptr), 0);
    pthread_join(thread, nullptr);
    EXPECT_EQ(ThreadsStarted(), before + 2) << "pthread_create";

    // SDL creates the thread from its own code, as the GL driver and the sound library
    // create theirs.
    SDL_Thread* library = SDL_CreateThread(&NothingForSdl, nullptr);
    ASSERT_NE(library, nullptr);
    SDL_WaitThread(library, nullptr);
    EXPECT_EQ(ThreadsStarted(), before + 2) << "a library's thread";
}

}  // namespace

#endif
