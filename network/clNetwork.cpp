/*
 * Runs the cabinet link from the game's side: it builds the receiver, transport and address
 * checker, and resets them for a seat. Each update applies a queued reset, takes over the
 * checker's verdict, announces a conflict or test mode to the seats and decides when sending may
 * begin. What is known of each seat lies under m_state_lock, and a seat counts as connected only
 * if neither its own flags nor this cabinet's error speak against it.
 */
#include "network/clNetwork.h"

#include <arpa/inet.h>

#include "common/lua/clConfig.h"
#include "common/system/clAppSystem.h"
#include "common/system/clClock.h"
#include "common/system/clLog.h"
#include "network/clIPConflictChecker.h"
#include "network/clLinkBattle.h"
#include "network/clLinkFaults.h"
#include "network/clNBServer.h"
#include "network/clReciver.h"
#include "network/clSystemUdpSocket.h"

namespace {

// The seat's address from the configuration, or "" when it is not a dotted IPv4 address:
// the text goes into a shell command, the probe script's files and the sockets.
std::string CheckedAddress(int seat)
{
    const std::string text = clConfig::getIPString(seat);
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 ? text : std::string();
}

// The static call serves when no clAppSystem exists, so commands work before it is created or
// after it is gone.
int RunCommand(const std::string& command)
{
    if (clAppSystem* shell = clAppSystem::getInstance()) {
        return shell->system(command.c_str());
    }
    return clAppSystem::runCommand(command.c_str());
}

const std::string NoAddress;

}  // namespace

clNetwork::clNetwork() { construct_(SystemUdpSockets(), MonotonicClock(), true); }

clNetwork::clNetwork(clUdpSocketFactory& sockets, clClockSource& clock, bool startThread)
{
    construct_(sockets, clock, startThread);
}

void clNetwork::construct_(clUdpSocketFactory& sockets, clClockSource& clock, bool startThread)
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        m_addresses[seat] = CheckedAddress(seat);
    }
    m_faults = std::make_unique<clLinkFaults>(clock);
    // Each part is handed references to those made before it, so this order must hold. The thread
    // may already run while the sockets are opened, since seats are closed until then and each is
    // opened under the receive lock.
    m_reciver = std::make_unique<clReciver>(SEAT_NUM, AREA_SIZE, *m_faults);
    m_server = std::make_unique<clNBServer>(*m_reciver, m_addresses, sockets, *m_faults, clock);
    if (startThread) {
        m_server->startThread();
    }
    m_server->openRecivers();
    m_server->setSendFlag(false);
    // The checker holds the address array by reference, so the array must outlive it.
    m_checker = std::make_unique<clIPConflictChecker>(m_addresses, false);
    // The interface stays down until a reset with the link on brings it up.
    RunCommand("su -c 'ifconfig eth0 down'");
}

clNetwork::~clNetwork()
{
    // The thread uses the receiver and the sockets: it ends before they go.
    m_server->stopThread();
    m_checker.reset();
    // The server refers to the receiver and so goes before it.
    m_server.reset();
    m_reciver.reset();
}

void clNetwork::reset(int seat, bool testMode, bool linkOn)
{
    if (!isSeat_(seat)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_state_lock);
        m_link_on = linkOn;
        m_own_seat = seat;
        m_own_test_mode = testMode;
        m_error_id = 0;
        m_send_countdown = SEND_HOLD_FRAMES;
        // Renewing the sockets reports no seat lost, so the seats are cleared here.
        m_seats.fill(stSeat{});
    }
    // The address is set before the sockets are bound, as binding to a local address normally
    // needs an interface that has it. The commands run outside the state lock, which other threads
    // may want meanwhile.
    runInterfaceCommands_(seat, linkOn);
    m_server->renewSockets();
    m_server->openRecivers();
    m_server->setSendFlag(false);
    m_checker->reset(seat, linkOn);
}

void clNetwork::runInterfaceCommands_(int seat, bool linkOn)
{
    const std::string& address = m_addresses[seat];
    const std::string command = "su -c 'ifconfig eth0 " + address + "'";
    Log() << command.c_str() << '\n';
    // An empty address is logged as a failure without running the command; the interface is still
    // switched up or down below.
    if (address.empty() || RunCommand(command) != 0) {
        Log() << "reset failer" << '\n';
    }
    RunCommand(linkOn ? "su -c 'ifconfig eth0 up'" : "su -c 'ifconfig eth0 down'");
}

void clNetwork::resetRequest(int seat, bool testMode, bool linkOn)
{
    // There is one slot: a second request before the next update replaces the first. It is written
    // without a lock, so it belongs on the thread that calls update.
    m_queued = stQueuedReset{true, seat, testMode, linkOn};
}

void clNetwork::update()
{
    if (m_queued.requested) {
        m_queued.requested = false;
        reset(m_queued.seat, m_queued.testMode, m_queued.linkOn);
    }
    bool linkOn = false;
    bool testMode = false;
    {
        // The values are copied and the lock released, because getConnectCount, reached further
        // down, locks the same mutex again for each seat.
        std::lock_guard<std::mutex> lock(m_state_lock);
        linkOn = m_link_on;
        testMode = m_own_test_mode;
    }
    if (!linkOn) {
        m_server->setSendFlag(false);
        return;
    }
    m_checker->update();
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_state_lock);
        if (m_checker->isConflict()) {
            m_error_id = 1;
        } else if (m_error_id == 1) {
            // Only the conflict error is taken back when the checker finds the address free again;
            // another error number would stay.
            m_error_id = 0;
        }
        error = m_error_id;
    }
    if (error != 0) {
        if (error == 1) {
            // Bytes 1 to 6 are read by no receiver; they are sent as zeros.
            const char conflict[7] = {static_cast<char>(CONFLICT_ID)};
            sendAll(conflict, sizeof(conflict));
        }
        // A conflict opens sending at once, without waiting for the hold, so that the other
        // cabinets hear of it. The packet is repeated every frame while the conflict lasts.
        m_server->setSendFlag(true);
        m_send_countdown = SEND_HOLD_FRAMES;
    }
    countDownSending_(testMode);
    if (testMode) {
        const char packet[1] = {static_cast<char>(TEST_MODE_ID)};
        sendAll(packet, sizeof(packet));
    }
    countDownPeerFlags_();
}

void clNetwork::countDownSending_(bool testMode)
{
    // At 0 the hold is over and the send flag is left as it is.
    if (m_send_countdown == 0) {
        return;
    }
    const clLinkBattle* battle = clLinkBattle::getInstance();
    // Without a battle state, with at most one seat connected or in test mode, every frame counts.
    // Otherwise only frames with a new server record do: a countdown standing at 3 then needs
    // three such frames before sending begins.
    if (battle == nullptr || battle->isServerPacket() || getConnectCount() <= 1 || testMode) {
        --m_send_countdown;
    }
    if (m_send_countdown <= 0) {
        m_server->setSendFlag(true);
    }
}

void clNetwork::countDownPeerFlags_()
{
    std::lock_guard<std::mutex> lock(m_state_lock);
    for (stSeat& seat : m_seats) {
        // A timer of 0 is idle and must not be counted below it. A timer at 2 goes to 1, then to 0
        // in the next update, which clears the flag; a packet heard in between starts it afresh.
        // With the link off the timers stand still.
        if (seat.testModeTimer != 0 && --seat.testModeTimer == 0) {
            seat.testMode = false;
        }
        if (seat.conflictTimer != 0 && --seat.conflictTimer == 0) {
            seat.conflict = false;
        }
    }
}

bool clNetwork::send(int seat, const char* data, int length) { return m_server->send(seat, data, length); }

bool clNetwork::sendAll(const char* data, int length)
{
    bool all = true;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // The send stands before "&& all" so that a failure at one seat does not keep the packet
        // from the seats after it. This cabinet's own seat is not left out.
        all = send(seat, data, length) && all;
    }
    return all;
}

void clNetwork::flushBuffer() { m_server->sendBuffer(); }

bool clNetwork::isConnect(int seat) const
{
    if (!isSeat_(seat)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_state_lock);
    const stSeat& state = m_seats[seat];
    // An error of this cabinet makes every seat count as unconnected, whatever was heard from it.
    return m_link_on && !state.testMode && !state.conflict && m_error_id == 0 && state.connected;
}

int clNetwork::getConnectCount() const
{
    int count = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // The lock is taken anew for each seat, so a change in between can show in part of the
        // count.
        count += isConnect(seat) ? 1 : 0;
    }
    return count;
}

bool clNetwork::isConflictMachine() const
{
    std::lock_guard<std::mutex> lock(m_state_lock);
    for (const stSeat& seat : m_seats) {
        if (seat.conflict) {
            return true;
        }
    }
    // True for a conflict reported by another seat as well as for this cabinet's own.
    return m_error_id == 1;
}

int clNetwork::getErrorID() const
{
    std::lock_guard<std::mutex> lock(m_state_lock);
    return m_error_id;
}

void clNetwork::setConflictCheck(bool on)
{
    if (on) {
        m_checker->start();
    } else {
        m_checker->stop();
    }
}

void clNetwork::connect(int seat)
{
    if (isSeat_(seat)) {
        std::lock_guard<std::mutex> lock(m_state_lock);
        m_seats[seat].connected = true;
    }
}

void clNetwork::disconnect(int seat)
{
    if (isSeat_(seat)) {
        std::lock_guard<std::mutex> lock(m_state_lock);
        // The whole entry goes, so a seat heard again starts without its old test mode or conflict
        // flag; connect alone leaves those flags standing.
        m_seats[seat] = stSeat{};
    }
}

void clNetwork::setConflict(int seat)
{
    if (isSeat_(seat)) {
        std::lock_guard<std::mutex> lock(m_state_lock);
        m_seats[seat].conflict = true;
        m_seats[seat].conflictTimer = CONFLICT_FRAMES;
    }
}

void clNetwork::setTestMode(int seat)
{
    if (isSeat_(seat)) {
        std::lock_guard<std::mutex> lock(m_state_lock);
        // While this cabinet is in test mode itself, the others' test mode is ignored and they
        // still count as connected.
        if (!m_own_test_mode) {
            m_seats[seat].testMode = true;
            m_seats[seat].testModeTimer = TEST_MODE_FRAMES;
        }
    }
}

// The result is a reference, so a seat out of range gets the file's lasting empty string and not a
// temporary.
const std::string& clNetwork::getAddress(int seat) const { return isSeat_(seat) ? m_addresses[seat] : NoAddress; }

clNBServer& clNetwork::getServer() { return *m_server; }
