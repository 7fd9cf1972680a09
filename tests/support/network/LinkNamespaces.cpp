/*
 * Builds the hub and then the cabinets through shell `ip` commands, stopping at the first that
 * fails. A namespace's name is kept once it exists, so the destructor knows what to delete however
 * far the set-up came.
 */
#include "tests/support/network/LinkNamespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>

LinkNamespaces::LinkNamespaces(int cabinets, emJoin join)
{
    const std::string prefix = "lk" + std::to_string(::getpid());
    m_hub = prefix + "hub";
    if (!step_("ip netns add " + m_hub)) {
        // An empty name tells the destructor that there is no hub to delete.
        m_hub.clear();
        return;
    }
    m_ready = join == RELAY ||
              (step_("ip -n " + m_hub + " link add br0 type bridge") && step_("ip -n " + m_hub + " link set br0 up"));
    for (int cabinet = 0; cabinet < cabinets && m_ready; ++cabinet) {
        const std::string name = prefix + "c" + std::to_string(cabinet);
        if (!step_("ip netns add " + name)) {
            m_ready = false;
            break;
        }
        // Kept before the veth pair is made, so that a failure below still leaves the name to the
        // destructor.
        m_cabinets.push_back(name);
        const std::string veth = hubPort(cabinet);
        const std::string master = join == BRIDGE ? " master br0" : "";
        // The peer is created straight inside the cabinet's namespace, where every cabinet can
        // have its own "eth0".
        m_ready = step_("ip -n " + m_hub + " link add " + veth + " type veth peer name eth0 netns " + name) &&
                  step_("ip -n " + m_hub + " link set " + veth + master + " up") &&
                  step_("ip -n " + name + " addr add " + address(cabinet) + "/24 dev eth0") &&
                  step_("ip -n " + name + " link set eth0 up") && step_("ip -n " + name + " link set lo up");
    }
}

LinkNamespaces::~LinkNamespaces()
{
    for (const std::string& name : m_cabinets) {
        std::system(("ip netns del " + name + " 2>/dev/null").c_str());
    }
    if (!m_hub.empty()) {
        std::system(("ip netns del " + m_hub + " 2>/dev/null").c_str());
    }
}

std::string LinkNamespaces::address(int cabinet) { return "10.77.0." + std::to_string(cabinet + 1); }

bool LinkNamespaces::run(int cabinet, const std::string& command)
{
    return step_("ip netns exec " + m_cabinets[cabinet] + " " + command);
}

bool LinkNamespaces::enter_(const std::string& name)
{
    const int fd = ::open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // CLONE_NEWNET refuses a handle of any other kind of namespace. The move outlasts the
    // descriptor, which can be closed either way.
    const bool entered = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    return entered;
}

bool LinkNamespaces::step_(const std::string& command)
{
    if (std::system((command + " 2>/dev/null").c_str()) == 0) {
        return true;
    }
    // The first failure is kept, as later ones may only follow from it; a failed `run` is noted
    // here too.
    if (m_failure.empty()) {
        m_failure = "\"" + command + "\" failed";
    }
    return false;
}
