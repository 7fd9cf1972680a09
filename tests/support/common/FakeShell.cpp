/*
 * Swaps clAppSystem's executor and syncer for lambdas that record into two lists under one mutex,
 * and puts the previous ones back on destruction.
 */
#include "tests/support/common/FakeShell.h"

FakeShell::FakeShell(int status)
{
    m_previous_executor = clAppSystem::setExecutor([this, status](const char* command) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_back(command);
        return status;
    });
    m_previous_syncer = clAppSystem::setSyncer([this](const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An empty path stands for a sync of the whole disks, which keeps its place among the
        // commands.
        if (path.empty()) {
            m_entries.emplace_back("sync()");
        } else {
            m_flushed_paths.push_back(path);
        }
        return true;
    });
}

// The lambdas hold `this`, so they must be replaced before the members go. Nested fakes have to
// end in reverse order, or a dead one's lambdas would be put back.
FakeShell::~FakeShell()
{
    clAppSystem::setExecutor(m_previous_executor);
    clAppSystem::setSyncer(m_previous_syncer);
}

// Returns a copy taken under the lock, so later commands do not change it.
std::vector<std::string> FakeShell::entries()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

std::vector<std::string> FakeShell::flushedPaths()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flushed_paths;
}

void FakeShell::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_flushed_paths.clear();
}
