/*
 * Moves packets between the seats' buffers and their UDP sockets, one tick at a time. A tick reads
 * datagrams into the area of the seat they came from, reports seats heard or lost, hands the bytes
 * to the receiver, and then sends keep-alives and the filled send buffers. Receive state is under
 * m_recv_lock and send state under m_send_lock; where both are needed, the receive lock is taken
 * first. After renewSockets no seat is read until openRecivers has run.
 */
#include "network/clNBServer.h"

#include <arpa/inet.h>
#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "common/system/clClock.h"
#include "common/system/nsThreadConf.h"
#include "network/clLinkFaults.h"
#include "network/clNetwork.h"
#include "network/clReciver.h"

namespace {

// The result is in network byte order. 0 stands for no address: such a seat is sent nothing and
// ends openRecivers.
uint32_t ParseAddress(const std::string& text)
{
    in_addr address{};
    if (text.empty() || inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return 0;
    }
    return address.s_addr;
}

// Gives inet_ntop's spelling, which is compared as text with the seats' addresses; an address
// spelled otherwise would match no datagram.
std::string DottedText(uint32_t address)
{
    in_addr where{};
    where.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &where, text, sizeof(text)) != nullptr ? std::string(text) : std::string();
}

}  // namespace

clNBServer::clNBServer(clReciver& reciver, const std::array<std::string, SEAT_NUM>& addresses,
                       clUdpSocketFactory& sockets, clLinkFaults& faults, clClockSource& clock)
    : m_reciver(reciver), m_addresses(addresses), m_sockets(sockets), m_faults(faults), m_clock(clock)
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        m_send[seat].socket = m_sockets.open();
        m_recv[seat].socket = m_sockets.open();
    }
}

clNBServer::~clNBServer() { stopThread(); }

void clNBServer::setLostTicks(int ticks)
{
    std::lock_guard<std::mutex> lock(m_recv_lock);
    m_lost_ticks = std::max(ticks, 1);
    for (stReciveSide& side : m_recv) {
        side.silence = m_lost_ticks;
    }
}

void clNBServer::startThread()
{
    if (!m_thread.joinable()) {
        // Cleared before the thread exists, so that a start after a stop does not end at once.
        m_stop = false;
        m_thread = std::thread([this] { threadFunction_(); });
    }
}

void clNBServer::stopThread()
{
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
}

void clNBServer::threadFunction_()
{
    pthread_t self = pthread_self();
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_NETWORK, &self);
    int64_t sleep = TICK_NS;
    while (true) {
        m_clock.sleepNs(sleep);
        if (m_stop) {
            return;
        }
        const double start = m_clock.now();
        tick();
        const int64_t work = static_cast<int64_t>((m_clock.now() - start) * 1e9);
        // Aims at one tick from start to start, but sleeps at least half a tick so that an
        // overlong pass cannot keep the thread spinning. 5 ms of work leaves about 11.7 ms of
        // sleep; 20 ms would leave less than nothing and gives 8.3 ms.
        sleep = TICK_NS - work;
        if (sleep > TICK_NS) {
            sleep = TICK_NS;
        }
        if (sleep < TICK_NS / 2) {
            sleep = TICK_NS / 2;
        }
    }
}

void clNBServer::tick()
{
    recive_();
    m_faults.flush();
    // Keep-alives go out on every second tick, before the flush, while a non-empty buffer still
    // shows that its seat will get a datagram anyway.
    if (m_alive_phase > 0) {
        --m_alive_phase;
    } else {
        m_alive_phase = 1;
        sendAlive_();
    }
    sendBuffer();
}

bool clNBServer::send(int seat, const char* data, int length)
{
    if (!isSeat_(seat) || length <= 0 || length > SEND_SIZE || data == nullptr) {
        return false;
    }
    std::unique_lock<std::mutex> lock(m_send_lock);
    // With 1400 bytes waiting, a packet of 200 does not fit the 100 left and forces a flush. The
    // lock is let go for it because sendBuffer takes the same mutex, which cannot be locked twice
    // by one thread.
    if (length > SEND_SIZE - m_send[seat].fill) {
        lock.unlock();
        sendBuffer();
        lock.lock();
    }
    // Another thread may have filled the buffer again meanwhile.
    if (length > SEND_SIZE - m_send[seat].fill) {
        return false;
    }
    std::memcpy(m_send[seat].buffer.data() + m_send[seat].fill, data, static_cast<std::size_t>(length));
    m_send[seat].fill += length;
    // True means buffered, not sent: with the send flag off the next flush discards the packet.
    return true;
}

void clNBServer::sendBuffer()
{
    const bool on = isSendFlag();
    std::lock_guard<std::mutex> lock(m_send_lock);
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        stSendSide& side = m_send[seat];
        if (side.fill > 0 && on && destination_(seat) != 0) {
            side.socket->sendTo(side.buffer.data(), side.fill, destination_(seat), PORT);
        }
        side.fill = 0;
    }
}

void clNBServer::setSendFlag(bool on)
{
    std::lock_guard<std::mutex> lock(m_config_lock);
    m_send_flag = on;
}

bool clNBServer::isSendFlag()
{
    std::lock_guard<std::mutex> lock(m_config_lock);
    return m_send_flag;
}

void clNBServer::sendAlive_()
{
    if (!isSendFlag()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_send_lock);
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (m_send[seat].fill == 0 && destination_(seat) != 0) {
            m_send[seat].socket->sendTo(clNetwork::AlivePacket, sizeof(clNetwork::AlivePacket), destination_(seat),
                                        PORT);
        }
    }
}

uint32_t clNBServer::destination_(int seat) const { return ParseAddress(m_addresses[seat]); }

void clNBServer::openRecivers()
{
    for (int index = 0; index < SEAT_NUM; ++index) {
        const uint32_t address = ParseAddress(m_addresses[index]);
        // The first missing address ends the loop, so with seats 0 and 2 set and seat 1 empty only
        // seat 0 is opened. A seat left closed is not recognised as a source either.
        if (address == 0) {
            return;
        }
        std::unique_ptr<clUdpSocket> socket = m_sockets.open();
        const std::string text = DottedText(address);
        for (int seat = 0; seat < SEAT_NUM; ++seat) {
            // The first seat with this address gets the socket. If two seats share an address, the
            // later socket replaces the earlier one and the second seat stays closed.
            if (m_addresses[seat] == text) {
                std::lock_guard<std::mutex> lock(m_recv_lock);
                m_recv[seat].open = true;
                m_recv[seat].socket = std::move(socket);
                m_recv[seat].socket->bind(address, PORT);
                break;
            }
        }
    }
}

void clNBServer::renewSockets()
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        {
            // The send lock is released before the receive lock is taken. Holding both in this
            // order could deadlock with the network thread, which takes the send lock while it
            // holds the receive lock.
            std::lock_guard<std::mutex> lock(m_send_lock);
            m_send[seat].state = 1;
            m_send[seat].socket = m_sockets.open();
            m_send[seat].fill = 0;
        }
        std::lock_guard<std::mutex> lock(m_recv_lock);
        stReciveSide& side = m_recv[seat];
        // The receiver is not told of a loss here; whoever renews the sockets clears its own
        // record of the seats.
        side.open = false;
        side.fill = 0;
        side.socket = m_sockets.open();
        side.silence = m_lost_ticks;
    }
}

void clNBServer::recive_()
{
    std::lock_guard<std::mutex> lock(m_recv_lock);
    m_reciver.tick(m_lost_ticks);
    noteStandStill_();
    // All marks are cleared before the first read and judged after the last, because a datagram is
    // credited by its source address, whichever socket brought it. The read budget is likewise
    // shared by the four sockets.
    for (stReciveSide& side : m_recv) {
        side.heard = false;
    }
    int budget = READ_MAX;
    for (stReciveSide& side : m_recv) {
        if (side.open) {
            readSocket_(*side.socket, budget);
        }
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        updateSeat_(seat);
    }
}

void clNBServer::noteStandStill_()
{
    // Two ticks at the least: one is the thread's own pace, however short the loss time.
    const int stillTicks = std::max(m_lost_ticks - clReciver::HAND_OVER_MARGIN_TICKS, 2);
    const double now = m_clock.now();
    // The first tick has nothing to compare with and reports nothing. The check comes before the
    // sockets are read, so the receiver knows of the gap before it gets this tick's bytes.
    if (m_last_tick_at && (now - *m_last_tick_at) * 1e9 >= static_cast<double>(stillTicks * TICK_NS)) {
        m_reciver.stoodStill();
    }
    m_last_tick_at = now;
}

void clNBServer::readSocket_(clUdpSocket& socket, int& budget)
{
    for (; budget > 0; --budget) {
        uint32_t source = 0;
        bool ipv4 = false;
        const int length = socket.receive(m_datagram.data(), RECIVE_SIZE, source, ipv4);
        if (length < 0 || !ipv4) {
            return;
        }
        // A datagram from no seat's address is dropped; the seats' own behind it are
        // still read, so strays cannot starve them.
        const int seat = seatOf_(source);
        if (seat < 0) {
            continue;
        }
        stReciveSide& side = m_recv[seat];
        side.heard = true;
        // With 20000 bytes held and 600 arriving, only 483 are free, so the area is emptied first.
        // The seat is reported connected before its bytes are passed on.
        if (length > RECIVE_SIZE - side.fill) {
            hear_(seat);
            pass_(seat);
        }
        if (length > RECIVE_SIZE - side.fill) {
            m_faults.note(clLinkFaults::BUFFER_OVER, seat);
            continue;
        }
        std::memcpy(side.area.data() + side.fill, m_datagram.data(), static_cast<std::size_t>(length));
        side.fill += length;
    }
}

int clNBServer::seatOf_(uint32_t source) const
{
    const std::string text = DottedText(source);
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (m_recv[seat].open && m_addresses[seat] == text) {
            return seat;
        }
    }
    return -1;
}

// A heard seat starts again at m_lost_ticks. With 150, the 150 silent ticks that follow count it
// down to 0, and the 151st reports the loss and drops any waiting bytes. The count then restarts,
// so an open seat that stays silent is reported again every 150 ticks, as is one that was never
// heard.
void clNBServer::updateSeat_(int seat)
{
    stReciveSide& side = m_recv[seat];
    if (side.heard) {
        hear_(seat);
        side.silence = m_lost_ticks;
    } else if (side.open) {
        if (side.silence <= 0) {
            side.fill = 0;
            side.silence = m_lost_ticks;
            {
                std::lock_guard<std::mutex> lock(m_send_lock);
                m_send[seat].state = 1;
            }
            m_reciver.disconnect(static_cast<unsigned int>(seat));
        }
        if (side.silence > 0) {
            --side.silence;
        }
    }
    pass_(seat);
}

// A seat heard for the first time since it was lost is reported connected.
void clNBServer::hear_(int seat)
{
    // The receiver's connect runs with both the receive and the send lock held, so nothing it
    // leads to may call send or sendBuffer on this thread. A loss is reported without the send
    // lock.
    std::lock_guard<std::mutex> lock(m_send_lock);
    if (m_send[seat].state != 3) {
        m_send[seat].state = 3;
        m_recv[seat].open = true;
        m_reciver.connect(static_cast<unsigned int>(seat));
    }
}

// What the seat's area holds goes to the receiver, which keeps it all unless there is
// no battle state.
void clNBServer::pass_(int seat)
{
    stReciveSide& side = m_recv[seat];
    // Bytes the receiver does not take keep their place, and later datagrams are appended behind
    // them in order.
    if (side.open && side.fill > 0 && m_reciver.recive(static_cast<unsigned int>(seat), side.area.data(), side.fill)) {
        side.fill = 0;
    }
}
