#include "tests/support/network/LinkRelay.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr std::size_t FRAME_MAX = 2048;  // beyond the ports' 1500-byte MTU and a header
constexpr std::chrono::milliseconds HOLD{10};
constexpr std::size_t MAC_SIZE = 6;
constexpr std::size_t ETHER_HEADER = 14;

using tFrame = std::vector<unsigned char>;
using tMac = std::array<unsigned char, MAC_SIZE>;
using tClock = std::chrono::steady_clock;

// A datagram on its way through the delay line.
struct stDelayed {
    tClock::time_point due;
    std::size_t port = 0;
    tFrame frame;
};

struct stPort {
    int fd = -1;
    bool known = false;  // its cabinet's hardware address is learnt
    tMac mac{};
    tFrame held;
    tClock::time_point heldUntil;
};

bool IsIpv4(const tFrame& frame) { return frame.size() >= ETHER_HEADER + 20 && frame[12] == 0x08 && frame[13] == 0x00; }

// A veth interface leaves the UDP checksum for its peer to trust unchecked: the copy
// read off the hub's port carries only its start, and sent on as it is, the receiving
// cabinet would drop it. A datagram over IPv4 may go without a checksum (zero), which
// its receiver then does not check.
void ClearUdpChecksum(tFrame& frame)
{
    const std::size_t header = ETHER_HEADER + static_cast<std::size_t>(frame[ETHER_HEADER] & 0x0F) * 4;
    const bool first = ((frame[ETHER_HEADER + 6] & 0x1F) | frame[ETHER_HEADER + 7]) == 0;
    if (frame[ETHER_HEADER + 9] == IPPROTO_UDP && first && frame.size() >= header + 8) {
        frame[header + 6] = 0;
        frame[header + 7] = 0;
    }
}

class clRelaySwitch {
public:
    clRelaySwitch(const LinkNamespaces& spaces, const stLinkImpairment& impairment, const stLinkCut& cut)
        : m_impairment(impairment),
          m_cut(cut),
          m_random(impairment.seed),
          m_ports(static_cast<std::size_t>(spaces.cabinets()))
    {
        m_counts.started = spaces.enterHub();
        for (std::size_t port = 0; port < m_ports.size() && m_counts.started; ++port) {
            m_ports[port].fd = open_(LinkNamespaces::hubPort(static_cast<int>(port)));
            m_counts.started = m_ports[port].fd >= 0;
        }
    }
    ~clRelaySwitch()
    {
        for (const stPort& port : m_ports) {
            if (port.fd >= 0) {
                ::close(port.fd);
            }
        }
    }
    clRelaySwitch(const clRelaySwitch&) = delete;
    clRelaySwitch& operator=(const clRelaySwitch&) = delete;

    stLinkRelayCounts run(int stopFd)
    {
        std::vector<pollfd> ready(m_ports.size() + 1);
        ready[0] = {stopFd, POLLIN, 0};
        for (std::size_t port = 0; port < m_ports.size(); ++port) {
            ready[port + 1] = {m_ports[port].fd, POLLIN, 0};
        }
        while (m_counts.started) {
            ::poll(ready.data(), ready.size(), isHolding_() ? 1 : -1);
            if (ready[0].revents != 0) {
                break;
            }
            for (std::size_t port = 0; port < m_ports.size(); ++port) {
                if (ready[port + 1].revents != 0) {
                    drain_(port);
                }
            }
            releaseDue_();
        }
        return m_counts;
    }

private:
    // A packet socket on the hub's end of one cabinet's veth pair: every frame that
    // cabinet sends, and the way to hand it frames.
    static int open_(const std::string& interface)
    {
        const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_ll where{};
        where.sll_family = AF_PACKET;
        where.sll_protocol = htons(ETH_P_ALL);
        where.sll_ifindex = static_cast<int>(::if_nametoindex(interface.c_str()));
        if (fd >= 0 &&
            (where.sll_ifindex == 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) != 0)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void drain_(std::size_t from)
    {
        tFrame frame(FRAME_MAX);
        for (;;) {
            sockaddr_ll source{};
            socklen_t size = sizeof(source);
            const ssize_t got = ::recvfrom(m_ports[from].fd, frame.data(), frame.size(), 0,
                                           reinterpret_cast<sockaddr*>(&source), &size);
            if (got <= 0) {
                return;
            }
            // The socket also sees what the relay itself sends out of that port.
            if (source.sll_pkttype != PACKET_OUTGOING && static_cast<std::size_t>(got) >= ETHER_HEADER) {
                tFrame taken(frame.begin(), frame.begin() + got);
                learn_(from, taken);
                carry_(from, taken);
            }
        }
    }

    void learn_(std::size_t from, const tFrame& frame)
    {
        std::memcpy(m_ports[from].mac.data(), frame.data() + MAC_SIZE, MAC_SIZE);
        m_ports[from].known = true;
    }

    // The port of the frame's destination, or all but its own when that is a group or
    // not yet learnt.
    std::vector<std::size_t> destinations_(std::size_t from, const tFrame& frame) const
    {
        for (std::size_t port = 0; port < m_ports.size(); ++port) {
            if (port != from && m_ports[port].known &&
                std::memcmp(m_ports[port].mac.data(), frame.data(), MAC_SIZE) == 0) {
                return {port};
            }
        }
        std::vector<std::size_t> all;
        for (std::size_t port = 0; port < m_ports.size(); ++port) {
            if (port != from) {
                all.push_back(port);
            }
        }
        return all;
    }

    // Whether the cut line lies between the two ports now.
    bool isCut_(std::size_t from, std::size_t to)
    {
        const auto is = [](std::size_t port, int cabinet) { return static_cast<int>(port) == cabinet; };
        const bool pair =
            (is(from, m_cut.from) && is(to, m_cut.to)) || (m_cut.bothWays && is(from, m_cut.to) && is(to, m_cut.from));
        if (!pair) {
            return false;
        }
        m_cut_on = m_cut_on || m_cut.after.empty() || std::filesystem::exists(m_cut.after);
        return m_cut_on;
    }

    void carry_(std::size_t from, tFrame& frame)
    {
        std::vector<std::size_t> to = destinations_(from, frame);
        if (!IsIpv4(frame)) {
            for (std::size_t port : to) {
                write_(port, frame);
            }
            return;
        }
        const auto cut = std::remove_if(to.begin(), to.end(), [&](std::size_t port) { return isCut_(from, port); });
        m_counts.cut += to.end() - cut;
        to.erase(cut, to.end());
        ClearUdpChecksum(frame);
        m_counts.datagrams += 1;
        const int roll = std::uniform_int_distribution<int>(0, 99)(m_random);
        const stLinkImpairment& rate = m_impairment;
        if (roll < rate.lossPercent) {
            m_counts.lost += 1;
            return;
        }
        const bool twice = roll < rate.lossPercent + rate.duplicatePercent;
        const bool hold = !twice && roll < rate.lossPercent + rate.duplicatePercent + rate.reorderPercent;
        if (rate.delayMs > 0) {
            delayed_(to, frame, twice, hold);
            return;
        }
        if (hold && to.size() == 1 && m_ports[to[0]].held.empty()) {
            m_ports[to[0]].held = frame;
            m_ports[to[0]].heldUntil = tClock::now() + HOLD;
            return;
        }
        m_counts.doubled += twice ? 1 : 0;
        for (std::size_t port : to) {
            send_(port, frame);
            if (twice) {
                send_(port, frame);
            }
        }
    }

    void write_(std::size_t to, const tFrame& frame) const
    {
        [[maybe_unused]] const ssize_t sent = ::send(m_ports[to].fd, frame.data(), frame.size(), 0);
    }

    // Sends the datagram, then the one held back for that port: the two arrive swapped.
    void send_(std::size_t to, const tFrame& frame)
    {
        write_(to, frame);
        if (!m_ports[to].held.empty()) {
            write_(to, m_ports[to].held);
            m_ports[to].held.clear();
            m_counts.reordered += 1;
        }
    }

    // On the delay line a datagram sent twice goes twice, each copy as late as drawn, and
    // one held back goes HOLD later still, behind those sent after it meanwhile.
    void delayed_(const std::vector<std::size_t>& to, const tFrame& frame, bool twice, bool hold)
    {
        m_counts.doubled += twice ? 1 : 0;
        m_counts.reordered += hold ? 1 : 0;
        delay_(to, frame, hold ? HOLD : std::chrono::milliseconds(0));
        if (twice) {
            delay_(to, frame, std::chrono::milliseconds(0));
        }
    }

    void delay_(const std::vector<std::size_t>& to, const tFrame& frame, std::chrono::milliseconds held)
    {
        const int jitter = m_impairment.jitterMs;
        const int late = m_impairment.delayMs + std::uniform_int_distribution<int>(-jitter, jitter)(m_random);
        for (std::size_t port : to) {
            m_delayed.push_back({tClock::now() + std::chrono::milliseconds(late) + held, port, frame});
        }
    }
    bool isHolding_() const
    {
        if (!m_delayed.empty()) {
            return true;
        }
        for (const stPort& port : m_ports) {
            if (!port.held.empty()) {
                return true;
            }
        }
        return false;
    }

    // Datagrams held back with nothing sent after them for too long go as they are.
    void releaseDue_()
    {
        const tClock::time_point now = tClock::now();
        for (auto it = m_delayed.begin(); it != m_delayed.end();) {
            if (it->due <= now) {
                write_(it->port, it->frame);
                m_counts.delayed += 1;
                it = m_delayed.erase(it);
            } else {
                ++it;
            }
        }
        for (std::size_t port = 0; port < m_ports.size(); ++port) {
            if (!m_ports[port].held.empty() && m_ports[port].heldUntil <= now) {
                write_(port, m_ports[port].held);
                m_ports[port].held.clear();
            }
        }
    }

    stLinkImpairment m_impairment;
    stLinkCut m_cut;
    bool m_cut_on = false;
    std::mt19937 m_random;
    std::vector<stPort> m_ports;
    std::vector<stDelayed> m_delayed;
    stLinkRelayCounts m_counts;
};

}  // namespace

LinkRelay::LinkRelay(const LinkNamespaces& spaces, const stLinkImpairment& impairment, const stLinkCut& cut)
    : m_process([&spaces, impairment, cut](int stopFd) {
          return LinkSideProcess::answer(clRelaySwitch(spaces, impairment, cut).run(stopFd));
      })
{
}

stLinkRelayCounts LinkRelay::stop() { return m_process.stopAs(stLinkRelayCounts{}); }
