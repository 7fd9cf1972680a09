#pragma once

#include <string>
#include <vector>

// Network namespaces for linked cabinets on one machine, made for the object's life: a
// hub namespace holding a bridge, and one namespace per cabinet whose "eth0" (a veth end
// whose peer is on the bridge) carries that cabinet's seat address, 10.77.0.(n + 1)/24.
// The names carry the process id, so parallel runs do not meet. Nothing is made outside
// these namespaces, and every one is deleted again (with its veth ends) by the
// destructor, also after a failed set-up.
class LinkNamespaces {
public:
    explicit LinkNamespaces(int cabinets);
    ~LinkNamespaces();
    LinkNamespaces(const LinkNamespaces&) = delete;
    LinkNamespaces& operator=(const LinkNamespaces&) = delete;

    // False, with the reason, when namespaces cannot be made on this machine.
    bool isReady() const { return m_ready; }
    const std::string& failure() const { return m_failure; }

    static std::string address(int cabinet);
    const std::string& name(int cabinet) const { return m_cabinets[cabinet]; }
    // Runs a command inside the cabinet's namespace; true on success.
    bool run(int cabinet, const std::string& command);
    // Moves the calling process (a forked child) into the cabinet's namespace.
    bool enter(int cabinet) const;

private:
    bool step_(const std::string& command);

    std::string m_hub;
    std::vector<std::string> m_cabinets;
    bool m_ready = false;
    std::string m_failure;
};
