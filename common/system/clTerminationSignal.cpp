/*
 * Turns SIGTERM and SIGINT into one atomic flag that the program polls. The flag is separate from
 * the object's lifetime: the destructor restores the old handlers but leaves a request standing
 * until clear.
 */
#include "common/system/clTerminationSignal.h"

#include <atomic>

namespace {

std::atomic<bool> l_requested{false};
// A lock inside the store could deadlock if the signal interrupted its holder.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnTermination(int) { l_requested.store(true); }

}  // namespace

clTerminationSignal::clTerminationSignal()
{
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_previous_term);
    sigaction(SIGINT, &action, &m_previous_int);
}

clTerminationSignal::~clTerminationSignal()
{
    sigaction(SIGTERM, &m_previous_term, nullptr);
    sigaction(SIGINT, &m_previous_int, nullptr);
}

bool clTerminationSignal::isRequested() { return l_requested.load(); }

void clTerminationSignal::clear() { l_requested.store(false); }
