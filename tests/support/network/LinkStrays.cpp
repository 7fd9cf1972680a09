/*
 * Sends paced random datagrams from a forked child until its stop pipe turns readable, then hands
 * the count back through the process's answer. The child alone changes namespace, so the test
 * process stays in its own.
 */
#include "tests/support/network/LinkStrays.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>
#include <thread>

#include "network/clNBServer.h"

namespace {

constexpr int STRAY_MAX = 1500;
// A sender late by more than this starts its count anew rather than send it all at once.
constexpr std::chrono::milliseconds CATCH_UP{100};

sockaddr_in SeatAddress(int seat)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(clNBServer::PORT);
    inet_pton(AF_INET, LinkNamespaces::address(seat).c_str(), &to.sin_addr);
    return to;
}

long SendStrays(int fd, int perSecond, unsigned seed, int stopFd)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(1, STRAY_MAX);
    std::uniform_int_distribution<int> byte(0, 255);
    std::array<char, STRAY_MAX> stray{};
    // `perSecond` divides here, so it must be above zero.
    const std::chrono::nanoseconds period = std::chrono::nanoseconds(std::chrono::seconds(1)) / perSecond;
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    long sent = 0;
    while (!LinkSideProcess::isStopped(stopFd)) {
        // At 100 a second the period is 10 ms: after a 30 ms stall the overdue ones go without
        // sleeping, while after a whole second `next` moves up to 100 ms ago and only about ten go
        // at once.
        next = std::max(next + period, std::chrono::steady_clock::now() - CATCH_UP);
        std::this_thread::sleep_until(next);
        const int size = length(random);
        for (int at = 0; at < size; ++at) {
            stray[static_cast<std::size_t>(at)] = static_cast<char>(byte(random));
        }
        // A failed send leaves the count as it was, so the next datagram tries the same seat.
        const sockaddr_in to = SeatAddress(static_cast<int>(sent % clNBServer::SEAT_NUM));
        if (::sendto(fd, stray.data(), static_cast<std::size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof(to)) == size) {
            sent += 1;
        }
    }
    return sent;
}

}  // namespace

LinkStrays::LinkStrays(const LinkNamespaces& spaces, int from, int perSecond, unsigned seed)
    : m_process([&spaces, from, perSecond, seed](int stopFd) {
          long sent = -1;
          // The namespace is entered first because a socket belongs to the one it is created in.
          // On failure the answer stays -1, distinct from 0 for a sender that started but sent
          // nothing.
          const int fd = spaces.enter(from) ? ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0) : -1;
          if (fd >= 0) {
              sent = SendStrays(fd, perSecond, seed, stopFd);
              ::close(fd);
          }
          return LinkSideProcess::answer(sent);
      })
{
}

long LinkStrays::stop() { return m_process.stopAs(-1L); }
