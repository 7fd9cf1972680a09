#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "common/system/teSingleton.h"
#include "network/clBattleTransport.h"
#include "network/clLinkFaults.h"

class clClockSource;
class clIPConflictChecker;
class clNBServer;
class clReciver;
class clUdpSocketFactory;

// The UDP link between up to four cabinets of one site, each on a fixed seat 0..3 known
// by its address from the configuration. It exists only when the program runs with the
// link. `reset` restarts it for this cabinet's seat and holds sending for 90 frames (or,
// when two other cabinets already talk, until the server's record comes in); the frame
// loop calls `update` once a frame and `flushBuffer` at the frame's end; the network
// thread receives, times out silent seats and sends the keep-alive packets. A seat counts
// as connected while it is heard and sends neither the test-mode nor the conflict packet,
// and while this cabinet's own address is not in use by another machine.
//
// An address from the configuration is used only when it is a dotted IPv4 address;
// anything else counts as missing, so no configuration text reaches a shell command.
class clNetwork : public clBattleTransport {
public:
    static constexpr int SEAT_NUM = 4;
    static constexpr int SEND_HOLD_FRAMES = 90;
    static constexpr int TEST_MODE_FRAMES = 60;
    static constexpr int CONFLICT_FRAMES = 120;
    static constexpr int AREA_SIZE = 40960;
    static constexpr unsigned char CONFLICT_ID = 0xFE;
    static constexpr unsigned char TEST_MODE_ID = 0xFC;
    static constexpr char AlivePacket[8] = {'\xFF', 0, 0, 0, '\xFE', '\xCA', '\xAD', '\xAB'};

    static clNetwork* getInstance() { return teSingleton<clNetwork>::getInstance(); }

    // The machine's sockets and monotonic clock, the network thread running.
    clNetwork();
    // Sockets and clock given; without `startThread` the caller ticks the transport
    // itself (`getServer().tick()`).
    clNetwork(clUdpSocketFactory& sockets, clClockSource& clock, bool startThread);
    ~clNetwork() override;
    clNetwork(const clNetwork&) = delete;
    clNetwork& operator=(const clNetwork&) = delete;

    void reset(int seat, bool testMode, bool linkOn);
    // Stores a reset for the next `update`, which performs it first.
    void resetRequest(int seat, bool testMode, bool linkOn);
    void update();
    bool send(int seat, const char* data, int length) override;
    // `send` to seats 0..3 in order; true only when all four took it.
    bool sendAll(const char* data, int length);
    void flushBuffer();

    bool isConnect(int seat) const override;
    int getConnectCount() const;
    bool isConflictMachine() const;
    int getErrorID() const override;
    void setConflictCheck(bool on);

    // From the network thread: a seat heard, lost, or sending the conflict or test-mode
    // packet.
    void connect(int seat);
    void disconnect(int seat);
    void setConflict(int seat);
    void setTestMode(int seat);

    // The address of seat 0..3 as the link uses it: "" when missing or not a dotted
    // IPv4 address.
    const std::string& getAddress(int seat) const;
    clNBServer& getServer();
    // What the link dropped as bad or without room.
    const clLinkFaults& getFaults() const { return *m_faults; }

private:
    struct stSeat {
        bool connected = false;
        bool testMode = false;
        bool conflict = false;
        int testModeTimer = 0;
        int conflictTimer = 0;
    };
    struct stQueuedReset {
        bool requested = false;
        int seat = 0;
        bool testMode = false;
        bool linkOn = false;
    };

    void construct_(clUdpSocketFactory& sockets, clClockSource& clock, bool startThread);
    void runInterfaceCommands_(int seat, bool linkOn);
    void countDownSending_(bool testMode);
    void countDownPeerFlags_();
    static bool isSeat_(int seat) { return seat >= 0 && seat < SEAT_NUM; }

    teSingletonRegistration<clNetwork> m_registration{this};
    teSingletonRegistration<clBattleTransport> m_transport_registration{this};
    std::array<std::string, SEAT_NUM> m_addresses;
    std::unique_ptr<clLinkFaults> m_faults;
    std::unique_ptr<clReciver> m_reciver;
    std::unique_ptr<clNBServer> m_server;
    std::unique_ptr<clIPConflictChecker> m_checker;
    mutable std::mutex m_state_lock;
    bool m_link_on = false;
    int m_own_seat = 0;
    bool m_own_test_mode = false;
    int m_error_id = 0;
    std::array<stSeat, SEAT_NUM> m_seats{};
    int m_send_countdown = SEND_HOLD_FRAMES;
    stQueuedReset m_queued;
};
