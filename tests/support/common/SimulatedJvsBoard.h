#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// One JVS I/O board on the far side of a pseudo-terminal: the library opens
// `portPath()` as its serial port and this board answers as a real one would — the
// resets, the address, revisions, identification, function list, main-board
// identification, "PL", and the per-tick reads and writes. A pseudo-terminal has no
// modem lines, so the sense line reads "no board left unaddressed": exactly one board.
// It can be told to fall silent, answer late, send garbage or bend its replies, or have
// its line hand bytes over late, and it records every frame it received.
class SimulatedJvsBoard {
public:
    enum class enMode {
        Answer,   // answers as a board does
        Silent,   // unplugged: hears nothing, answers nothing
        Garbage,  // answers every request with random bytes
    };

    struct stConfig {
        uint8_t commandRevision = 0x13;
        uint8_t jvRevision = 0x30;
        uint8_t commVersion = 0x10;
        std::string id = "tavex ltd.;IOB-100;Ver1.00;simulated board";
        // Function list entries (code and three parameters each), without the end mark.
        std::vector<uint8_t> functions = {
            0x01, 0x02, 0x0D, 0x00,  // 2 players, 13 switches
            0x02, 0x02, 0x00, 0x00,  // 2 coin slots
            0x03, 0x08, 0x0A, 0x00,  // 8 analogue inputs, 10 bits
            0x12, 0x14, 0x00, 0x00,  // 20 general outputs
            0x07, 0x00, 0x10, 0x00,  // 16 general switches
        };
    };

    // The cabinet's board: the default functions and four analogue outputs, one of which
    // carries the lamps' brightness.
    static stConfig cabinetConfig();

    explicit SimulatedJvsBoard(stConfig config);
    SimulatedJvsBoard();
    ~SimulatedJvsBoard();
    SimulatedJvsBoard(const SimulatedJvsBoard&) = delete;
    SimulatedJvsBoard& operator=(const SimulatedJvsBoard&) = delete;

    const std::string& portPath() const { return m_port_path; }

    // Behaviour.
    void setMode(enMode mode);
    void setReplyDelayMs(int milliseconds);
    // Bytes cross the line `milliseconds` after their write returned, both ways, as a busy
    // machine's kernel may hand a pseudo-terminal's bytes over: the far side cannot read
    // them, nor see them waiting, before then. The environment's
    // SIMULATED_BOARD_HAND_OVER_MS sets it for every board a process makes (the board
    // console's too), so that any test can be run against a late line.
    void setHandOverDelayMs(int milliseconds);
    // Turns each reply frame (unescaped, from the sync byte) into the bytes sent.
    void setReplyMutator(std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> mutator);
    // The report byte answered to one command code (1 unless set).
    void setReport(uint8_t command, uint8_t report);
    // The identification text from now on (a different board put in its place).
    void setId(std::string id);

    // Inputs the board reports.
    void setSystemByte(uint8_t value);
    void setSwitchBytes(int player, std::vector<uint8_t> bytes);
    void setCoin(int slot, uint8_t condition, uint16_t counter);
    void setAnalogue(int channel, uint16_t value);
    void setGeneralSwitchBytes(std::vector<uint8_t> bytes);
    void setDipSwitches(uint8_t value);

    // What the board saw.
    std::vector<std::vector<uint8_t>> requests();
    std::vector<uint8_t> rawReceived();
    size_t requestCount();
    // Replies written to the port so far.
    size_t replyCount();
    // How long a test waits for the program's next exchanges with the board: they run in
    // real time on its signal thread, which a busy machine may keep from the CPU for a
    // while. Only a dead link takes this long.
    static constexpr int EXCHANGE_WAIT_MS = 30000;
    // Waits (at most `timeoutMs`) until `count` frames have been received and dealt with.
    bool waitForRequests(size_t count, int timeoutMs = 1000);
    // Waits (at most `timeoutMs`) until every byte written to the port so far has crossed
    // the line and been dealt with, and every byte the board wrote so far can be read at
    // the port (or was read there), however late the kernel hands them over or the board's
    // thread is given the CPU.
    bool waitUntilHandedOver(int timeoutMs = EXCHANGE_WAIT_MS);
    std::string mainBoardId();
    std::vector<std::vector<uint8_t>> plArguments();
    int address();
    std::vector<uint8_t> generalOutputs();
    std::vector<uint16_t> analogueOutputs();

    // The bytes that can be read at `fd`, one side of a pseudo-terminal, once the kernel has
    // handed over what was written to the other side before the call.
    static int readable(int fd);

    // Writes bytes to the port as they stand (readable there once the line hands them over).
    void writeRaw(const std::vector<uint8_t>& bytes);

    // A frame with sync, node, length and sum around `data`, unescaped.
    static std::vector<uint8_t> frame(uint8_t node, const std::vector<uint8_t>& data);
    // The bytes on the wire for an unescaped frame.
    static std::vector<uint8_t> escape(const std::vector<uint8_t>& frame);

private:
    // Bytes on their way across a line that hands them over late.
    struct stCrossing {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> bytes;
    };

    void run_();
    // Passes on the bytes whose hand-over is due: those read from the port to the
    // receiver, those written by the board to the port.
    void handOver_();
    // Nothing left on its way to the board: none unread at its side, none held.
    bool nothingComing_();
    void writeNow_(const std::vector<uint8_t>& bytes);
    void receive_(uint8_t byte);
    void handleFrame_(const std::vector<uint8_t>& request);
    std::vector<uint8_t> answer_(const std::vector<uint8_t>& data);
    bool answerCommand_(const std::vector<uint8_t>& data, size_t& at, std::vector<uint8_t>& reply);
    void send_(const std::vector<uint8_t>& replyFrame);

    stConfig m_config;
    std::string m_port_path;
    int m_master = -1;
    int m_slave = -1;
    std::atomic<bool> m_stop{false};
    // Rounds of the board's reading loop finished, each having dealt with what it read.
    std::atomic<uint64_t> m_rounds{0};
    std::thread m_thread;

    std::mutex m_line_mutex;
    std::chrono::milliseconds m_hand_over{0};
    std::deque<stCrossing> m_from_port;
    std::deque<stCrossing> m_to_port;

    std::mutex m_mutex;
    std::condition_variable m_handled;
    enMode m_mode = enMode::Answer;
    int m_delay_ms = 0;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> m_mutator;
    std::map<uint8_t, uint8_t> m_reports;
    std::mt19937 m_random{12345};

    uint8_t m_system = 0;
    std::vector<uint8_t> m_switches[4];
    uint16_t m_coins[4] = {};
    uint8_t m_coin_conditions[4] = {};
    uint16_t m_analogue[16] = {};
    std::vector<uint8_t> m_general_switches;
    uint8_t m_dip = 0;

    int m_address = 0;
    std::vector<std::vector<uint8_t>> m_requests;
    size_t m_handled_count = 0;
    size_t m_reply_count = 0;
    std::vector<uint8_t> m_raw;
    std::string m_main_id;
    std::vector<std::vector<uint8_t>> m_pl;
    std::vector<uint8_t> m_gout;
    std::vector<uint16_t> m_adout;

    // Receiver state.
    std::vector<uint8_t> m_frame;
    bool m_in_frame = false;
    bool m_escaped = false;
};
