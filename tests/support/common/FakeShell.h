#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/system/clAppSystem.h"

// Replaces the shell service's executor and the disk sync for the life of the object:
// every command text and every sync of the whole disks is recorded in order ("sync()"
// for a sync), every flush of one file or folder in its own list, and nothing reaches
// the machine.
class FakeShell {
public:
    explicit FakeShell(int status = 0);
    ~FakeShell();
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    std::vector<std::string> entries();
    std::vector<std::string> flushedPaths();
    void clear();

private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
    std::vector<std::string> m_flushed_paths;
    clAppSystem::tExecutor m_previous_executor;
    clAppSystem::tSyncer m_previous_syncer;
};
