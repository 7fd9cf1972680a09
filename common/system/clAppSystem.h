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

    // Flushes to disk: with an empty path every file system (sync()), with a path only
    // that file or folder (fsync()). A save flushes its own files and folders, so that it
    // never waits for what every other writer on the machine has pending. syncPath is
    // true when the file or folder is on the disk, false when it could not be opened or
    // its flush failed. Tests replace the syncer to see when and what it flushes, and
    // what a failed flush does; its result for an empty path is not used.
    using tSyncer = std::function<bool(const std::string& path)>;
    static void syncDisks();
    static bool syncPath(const std::string& path);
    static tSyncer setSyncer(tSyncer syncer);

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
