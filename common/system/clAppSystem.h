#pragma once

#include <pthread.h>

#include <functional>
#include <memory>
#include <string>

#include "common/system/teSingleton.h"

// The shell service: every shell command of the program runs through `system`, one at
// a time under one mutex. Commands that change the host (clock, kernel settings, page
// cache, network interface, other processes) run for real only in a cabinet build;
// elsewhere they are reported as skipped and fail. Tests replace the executor with one
// that records the command texts.
class clAppSystem {
public:
    using tExecutor = std::function<int(const char* command)>;

    static clAppSystem* create();
    static void destroy();
    static clAppSystem* getInstance() { return teSingleton<clAppSystem>::getInstance(); }

    bool isMainThread() const;
    int system(const char* command);
    int getVRamMax() const { return 0; }
    int getVRamFree() const { return 0; }

    // Runs a command through the executor without the service's mutex: for the start-up
    // commands that run before the service exists.
    static int runCommand(const char* command);

    // Replaces the executor; returns the previous one. An empty executor restores the
    // default.
    static tExecutor setExecutor(tExecutor executor);

    // Flushes the file systems (sync()). Tests replace it to see when it happens.
    static void syncDisks();
    static std::function<void()> setSyncer(std::function<void()> syncer);

    // True for commands that change the machine rather than read it.
    static bool isHostChangingCommand(const std::string& command);

    // The status the default executor returns for a command it skipped.
    static constexpr int SKIPPED_STATUS = -1;

    ~clAppSystem();

private:
    friend class teSingletonStore<clAppSystem>;
    clAppSystem();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
    teSingletonRegistration<clAppSystem> m_registration{this};
};
