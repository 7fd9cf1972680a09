#pragma once

#include <string>
#include <vector>

// Network namespaces for linked cabinets on one machine, made for the object's life: a
// hub namespace, and one namespace per cabinet whose "eth0" (a veth end whose peer,
// `hubPort(n)`, is in the hub) carries that cabinet's seat address, 10.77.0.(n + 1)/24.
// The hub joins the ports with the kernel's bridge, or leaves them apart for a relay in
// user space (`LinkRelay`) to carry every frame between them. The names carry the
// process id, so parallel runs do not meet. Nothing is made outside these namespaces,
// and every one is deleted again (with its veth ends) by the destructor, also after a
// failed set-up.
class LinkNamespaces {
public:
    enum emJoin { BRIDGE, RELAY };

    explicit LinkNamespaces(int cabinets, emJoin join = BRIDGE);
    ~LinkNamespaces();
    LinkNamespaces(const LinkNamespaces&) = delete;
    LinkNamespaces& operator=(const LinkNamespaces&) = delete;

    // False, with the reason, when namespaces cannot be made on this machine.
    bool isReady() const { return m_ready; }
    const std::string& failure() const { return m_failure; }

    static std::string address(int cabinet);
    static std::string hubPort(int cabinet) { return "v" + std::to_string(cabinet); }
    int cabinets() const { return static_cast<int>(m_cabinets.size()); }
    const std::string& name(int cabinet) const { return m_cabinets[cabinet]; }
    // Runs a command inside the cabinet's namespace; true on success.
    bool run(int cabinet, const std::string& command);
    // Moves the calling process (a forked child) into the cabinet's namespace.
    bool enter(int cabinet) const { return enter_(m_cabinets[cabinet]); }
    // Moves the calling process into the hub namespace.
    bool enterHub() const { return enter_(m_hub); }

private:
    bool step_(const std::string& command);
    static bool enter_(const std::string& name);

    std::string m_hub;
    std::vector<std::string> m_cabinets;
    bool m_ready = false;
    std::string m_failure;
};
