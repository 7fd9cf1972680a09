#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <ctime>
#include <filesystem>

#include "tests/support/common/TempFolder.h"
#include "tests/support/network/LinkCabinet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkNamespaces.h"

namespace {

constexpr int CABINETS = 4;
// Ten seconds: far beyond the 1.5 s hold and the second of four connected seats.
constexpr int MAX_FRAMES = 600;

// Runs each cabinet in a child process inside its namespace and returns the most seats
// each counted at once (-1 for a child that failed to start).
std::array<int, CABINETS> RunCabinets(const LinkNamespaces& spaces, const std::filesystem::path& root)
{
    std::array<std::string, 4> addresses;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        addresses[cabinet] = LinkNamespaces::address(cabinet);
    }
    std::array<pid_t, CABINETS> children{};
    std::array<int, CABINETS> pipes{};
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const std::filesystem::path folder = root / ("cabinet" + std::to_string(cabinet));
        for (const char* save : {"save0/tmp", "save1/tmp"}) {
            std::filesystem::create_directories(folder / save);
        }
        WriteLinkConfig(folder, addresses);
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        children[cabinet] = ::fork();
        if (children[cabinet] == 0) {
            ::close(ends[0]);
            const int most = spaces.enter(cabinet) ? RunLinkCabinet(folder, cabinet, MAX_FRAMES) : -1;
            const ssize_t written = ::write(ends[1], &most, sizeof(most));
            ::_exit(written == sizeof(most) ? 0 : 1);
        }
        ::close(ends[1]);
        pipes[cabinet] = ends[0];
    }
    std::array<int, CABINETS> most{};
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        most[cabinet] = -1;
        if (::read(pipes[cabinet], &most[cabinet], sizeof(int)) != sizeof(int)) {
            most[cabinet] = -1;
        }
        ::close(pipes[cabinet]);
        int status = 0;
        ::waitpid(children[cabinet], &status, 0);
    }
    return most;
}

// From a fifth namespace, whose address is no seat's: a datagram a millisecond to the
// cabinets' port in turn, until killed.
[[noreturn]] void SendStrays()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const char stray[8] = {'\xFF', 0, 0, 0, '\xFE', '\xCA', '\xAD', '\xAB'};
    for (int n = 0;; ++n) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(10001);
        inet_pton(AF_INET, LinkNamespaces::address(n % CABINETS).c_str(), &to.sin_addr);
        ::sendto(fd, stray, sizeof(stray), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

// Makes the namespaces, puts `netem` on every cabinet's interface when given, starts the
// stray sender when asked, runs the four cabinets and checks that each counted four
// seats.
void ExpectFourSeatsEach(const std::string& netem, bool strays = false)
{
    LinkNamespaces spaces(strays ? CABINETS + 1 : CABINETS);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    for (int cabinet = 0; cabinet < CABINETS && !netem.empty(); ++cabinet) {
        if (!spaces.run(cabinet, "tc qdisc add dev eth0 root netem " + netem)) {
            GTEST_SKIP() << "this kernel has no netem queueing discipline: " << spaces.failure();
        }
    }
    pid_t strayer = -1;
    if (strays) {
        strayer = ::fork();
        if (strayer == 0) {
            if (spaces.enter(CABINETS)) {
                SendStrays();
            }
            ::_exit(1);
        }
    }
    TempFolder root;
    const std::array<int, CABINETS> most = RunCabinets(spaces, root.path());
    if (strayer > 0) {
        ::kill(strayer, SIGKILL);
        ::waitpid(strayer, nullptr, 0);
    }
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(most[cabinet], CABINETS) << "cabinet " << cabinet << ", netem \"" << netem << "\"";
    }
}

TEST(LinkCabinets, FourCabinetsEachCountFourSeats) { ExpectFourSeatsEach(""); }

TEST(LinkCabinets, FourCabinetsEachCountFourSeatsOverALinkThatLosesDuplicatesAndReorders)
{
    ExpectFourSeatsEach("delay 5ms 2ms loss 5% duplicate 5% reorder 25%");
}

TEST(LinkCabinets, StraysFromAnAddressThatIsNoSeatsStarveNoSeat) { ExpectFourSeatsEach("", true); }

}  // namespace
