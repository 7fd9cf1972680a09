/*
 * Sends shell commands and disk flushes through two replaceable function objects, each with a
 * default that does the real work. Commands given to the service object are serialised by its
 * mutex, while the static calls take no lock and need no instance.
 */
#include "common/system/clAppSystem.h"

#include <cstdlib>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "common/system/clScopedMutexLock.h"

namespace {

int DefaultExecutor(const char* command)
{
#ifdef CABINET_BUILD
    return std::system(command);
#else
    if (clAppSystem::isHostChangingCommand(command)) {
        std::cout << "skipped (not a cabinet build): " << command << std::endl;
        return clAppSystem::SKIPPED_STATUS;
    }
    return std::system(command);
#endif
}

// The function-local static is built on first use, so commands can run before the service is
// created.
clAppSystem::tExecutor& Executor()
{
    static clAppSystem::tExecutor executor = DefaultExecutor;
    return executor;
}

bool DefaultSyncer(const std::string& path)
{
    if (path.empty()) {
        ::sync();
        return true;
    }
    // Read-only access is enough for fsync and also works for folders, which cannot be opened for
    // writing. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The flush result is stored first so that the descriptor is closed even after a failed fsync.
    const bool flushed = ::fsync(fd) == 0;
    return ::close(fd) == 0 && flushed;
}

clAppSystem::tSyncer& Syncer()
{
    static clAppSystem::tSyncer syncer = DefaultSyncer;
    return syncer;
}

}  // namespace

struct clAppSystem::stPimpl {
    pthread_t mainThread;
    pthread_mutex_t mutex;
};

clAppSystem::clAppSystem() : m_pimpl(std::make_unique<stPimpl>())
{
    // The creating thread becomes the main thread, so create must be called from it.
    m_pimpl->mainThread = pthread_self();
    pthread_mutex_init(&m_pimpl->mutex, nullptr);
}

clAppSystem::~clAppSystem()
{
    pthread_mutex_destroy(&m_pimpl->mutex);
}

clAppSystem* clAppSystem::create() { return teSingletonStore<clAppSystem>::create(); }

void clAppSystem::destroy() { teSingletonStore<clAppSystem>::destroy(); }

bool clAppSystem::isMainThread() const { return pthread_equal(pthread_self(), m_pimpl->mainThread) != 0; }

int clAppSystem::system(const char* command)
{
    // Held until the command returns; an executor must not call system again on the same thread,
    // as the mutex is not recursive.
    clScopedMutexLock lock(&m_pimpl->mutex);
    return runCommand(command);
}

int clAppSystem::runCommand(const char* command) { return Executor()(command); }

clAppSystem::tExecutor clAppSystem::setExecutor(tExecutor executor)
{
    // The swap takes no lock, so it belongs where no command is running.
    tExecutor previous = Executor();
    Executor() = executor ? std::move(executor) : tExecutor(DefaultExecutor);
    return previous;
}

bool clAppSystem::isHostChangingCommand(const std::string& command)
{
    // Matched as substrings anywhere in the command, so "killall" is caught by "kill". The space
    // in "date " lets a bare "date", which only prints the clock, run.
    static const char* const kHostChanging[] = {
        "hwclock",
        "date ",
        "sysctl",
        "drop_caches",
        "ifconfig",
        "kill",
        "ip addr",
        "ip link",
        // The address probe sends on the site's network for as long as it runs.
        "arping",
    };
    for (const char* word : kHostChanging) {
        if (command.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void clAppSystem::syncDisks() { Syncer()(std::string()); }

// An empty path is refused here because the syncer would take it as a request to flush every file
// system.
bool clAppSystem::syncPath(const std::string& path) { return !path.empty() && Syncer()(path); }

clAppSystem::tSyncer clAppSystem::setSyncer(tSyncer syncer)
{
    tSyncer previous = Syncer();
    Syncer() = syncer ? std::move(syncer) : tSyncer(DefaultSyncer);
    return previous;
}
