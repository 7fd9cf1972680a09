#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "network/clUdpSocket.h"

class clClockSource;
class clLinkFaults;
class clReciver;

// The link's transport: a send socket, a 1500-byte send buffer and a receive socket for
// each of the four seats, and the network thread that every 1/60 s receives, notices the
// seats that went silent, sends keep-alive packets and flushes the buffers. A seat is
// known by its datagrams' source address alone. A seat heard is reported connected to
// the receiver; one silent for 151 ticks in a row is reported lost. The thread is
// stopped and joined before anything it uses goes away.
//
// A tick hands every datagram it reads on: when a seat's receive area has no room for
// the next one, what the area holds goes to the receiver first, so that a burst (the
// frames a cabinet runs at once to catch up after a slow one, each sending its records)
// loses nothing; only while there is no battle state to take them do bytes wait, and
// then a datagram without room is dropped ("buffer over:"). A tick reads at most
// READ_MAX datagrams, so that a flood cannot hold the receive lock (which a reset of the
// link waits on) for longer than that: the rest wait in the socket for the next tick.
//
// A tick that comes the loss time less the receiver's hand-over margin after the one
// before (the process stopped or starved that long) tells the receiver this cabinet
// stood still: the others may have counted it lost and handed its roles on meanwhile,
// while its own count of the seats, which stood still with it, shows no change.
class clNBServer {
public:
    static constexpr int SEAT_NUM = 4;
    static constexpr int LOST_TICKS = 150;
    static constexpr int RECIVE_SIZE = 20483;
    static constexpr int SEND_SIZE = 1500;
    static constexpr uint16_t PORT = 10001;
    static constexpr int64_t TICK_NS = 16666666;
    // Far more than every seat sends in a tick, even in a catch-up burst, and more than the
    // system's receive queue of a socket holds.
    static constexpr int READ_MAX = 512;

    // `addresses`: the seats' dotted addresses, each already checked; "" for a seat
    // without one, which is sent nothing and never heard.
    // Drops and bad datagrams go to `faults`; the network thread and every tick, the
    // caller's included, read `clock`, which outlives this.
    clNBServer(clReciver& reciver, const std::array<std::string, SEAT_NUM>& addresses, clUdpSocketFactory& sockets,
               clLinkFaults& faults, clClockSource& clock);
    ~clNBServer();
    clNBServer(const clNBServer&) = delete;
    clNBServer& operator=(const clNBServer&) = delete;

    // Starts the network thread; stopThread ends and joins it.
    void startThread();
    void stopThread();
    // One pass of the network thread: receive, keep-alive, flush.
    void tick();

    // Appends a packet to the seat's buffer, flushing all four first when it does not
    // fit. False for a seat outside 0..3 or a length outside 1..1500.
    bool send(int seat, const char* data, int length);
    // Sends each non-empty buffer as one datagram while the send flag is on; empties
    // them in any case.
    void sendBuffer();
    void setSendFlag(bool on);
    bool isSendFlag();
    // How many silent ticks in a row lose a seat from now on (LOST_TICKS until set; at
    // least 1); every seat's silence starts again. Cabinets tested on a loaded machine,
    // whose processes may be starved for seconds, are given longer.
    void setLostTicks(int ticks);

    // Binds a receive socket for each seat address up to the first missing one.
    void openRecivers();
    // New send and receive sockets for every seat, every buffer and seat state cleared.
    void renewSockets();

private:
    struct stSendSide {
        int state = 1;  // 1 silent, 3 heard
        std::unique_ptr<clUdpSocket> socket;
        std::array<char, SEND_SIZE> buffer{};
        int fill = 0;
    };
    struct stReciveSide {
        bool open = false;
        std::unique_ptr<clUdpSocket> socket;
        std::vector<char> area = std::vector<char>(RECIVE_SIZE);
        int fill = 0;
        int silence = LOST_TICKS;
        bool heard = false;
    };

    void threadFunction_();
    void recive_();
    // Tells the receiver when this tick comes long enough after the one before that the
    // others may have counted this cabinet lost.
    void noteStandStill_();
    // Reads datagrams until the socket is empty or `budget` is spent.
    void readSocket_(clUdpSocket& socket, int& budget);
    int seatOf_(uint32_t source) const;
    void updateSeat_(int seat);
    void hear_(int seat);
    void pass_(int seat);
    void sendAlive_();
    bool isSeat_(int seat) const { return seat >= 0 && seat < SEAT_NUM; }
    uint32_t destination_(int seat) const;

    clReciver& m_reciver;
    std::array<std::string, SEAT_NUM> m_addresses;
    clUdpSocketFactory& m_sockets;
    clLinkFaults& m_faults;
    clClockSource& m_clock;
    std::optional<double> m_last_tick_at;  // under m_recv_lock
    int m_alive_phase = 1;
    bool m_send_flag = false;
    int m_lost_ticks = LOST_TICKS;  // under m_recv_lock
    std::mutex m_config_lock;
    std::mutex m_send_lock;
    std::mutex m_recv_lock;
    std::array<stSendSide, SEAT_NUM> m_send;
    std::array<stReciveSide, SEAT_NUM> m_recv;
    std::vector<char> m_datagram = std::vector<char>(RECIVE_SIZE);
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
