#include "tests/support/common/FakeShell.h"

FakeShell::FakeShell(int status)
{
    m_previous_executor = clAppSystem::setExecutor([this, status](const char* command) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_back(command);
        return status;
    });
    m_previous_syncer = clAppSystem::setSyncer([this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_back("sync()");
    });
}

FakeShell::~FakeShell()
{
    clAppSystem::setExecutor(m_previous_executor);
    clAppSystem::setSyncer(m_previous_syncer);
}

std::vector<std::string> FakeShell::entries()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

void FakeShell::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}
