/*
 * Plays a JVS I/O board on the master side of a pseudo-terminal, whose other side is the port
 * under test. One thread reads bytes into m_from_port and, once they are due, passes them to
 * receive_(), which undoes the escapes and gives whole frames to handleFrame_(). Replies go
 * through send_() and writeRaw(), by way of m_to_port when the line is slow. m_mutex guards the
 * board's state and records, m_line_mutex the two queues and their delay; the code here does not
 * hold both at once.
 */
#include "tests/support/common/SimulatedJvsBoard.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

constexpr uint8_t SYNC = 0xE0;
constexpr uint8_t ESCAPE = 0xD0;

}  // namespace

SimulatedJvsBoard::stConfig SimulatedJvsBoard::cabinetConfig()
{
    stConfig config;
    // One more four-byte entry for the list command 0x14 reports; the closing 0 is added by the
    // answer, so it must not stand here.
    config.functions.insert(config.functions.end(), {0x13, 0x04, 0x00, 0x00});
    return config;
}

SimulatedJvsBoard::SimulatedJvsBoard() : SimulatedJvsBoard(stConfig{}) {}

SimulatedJvsBoard::SimulatedJvsBoard(stConfig config) : m_config(std::move(config))
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    // The far side can be opened only after grantpt and unlockpt.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    char name[128];
    if (ptsname_r(m_master, name, sizeof(name)) != 0) {
        throw std::runtime_error("no pseudo-terminal name");
    }
    m_port_path = name;
    // The board keeps the far side open itself, so that the port outlives the library's
    // closing it, and raw, so that nothing is echoed before the library sets it up.
    m_slave = open(name, O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    // Without blocking, a write to a full line fails at once, and writeNow_() can poll for room.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    for (auto& bytes : m_switches) {
        // Switches no test has set read as released zeros.
        bytes.assign(8, 0);
    }
    m_general_switches.assign(8, 0);
    // Gives the line its first delay; setHandOverDelayMs() can change it later. A text that is no
    // number counts as 0.
    if (const char* late = std::getenv("SIMULATED_BOARD_HAND_OVER_MS")) {
        m_hand_over = std::chrono::milliseconds(std::atoi(late));
    }
    // Started last, because run_() uses the descriptors, switches and delay set up above.
    m_thread = std::thread([this] { run_(); });
}

SimulatedJvsBoard::~SimulatedJvsBoard()
{
    m_stop = true;
    // The thread polls and writes m_master until it ends, so the descriptors are closed only after
    // the join.
    m_thread.join();
    close(m_slave);
    close(m_master);
}

void SimulatedJvsBoard::run_()
{
    // A real board answers within microseconds; the program on the other end of the line
    // counts a reply a frame late as none, and a boot with one missed reply fails. On a
    // busy machine this thread could wait longer than that for a CPU, so it asks for the
    // real-time class when it may (it sleeps in `poll` nearly all the time); where it may
    // not, it runs as before.
    sched_param param{};
    // The lowest real-time priority already goes before every ordinary thread.
    param.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    while (!m_stop) {
        pollfd fd{m_master, POLLIN, 0};
        // The 2 ms limit ends a round without input too, so that delayed bytes go out when due,
        // m_rounds advances and m_stop is seen.
        if (poll(&fd, 1, 2) > 0) {
            uint8_t chunk[512];
            const ssize_t got = read(m_master, chunk, sizeof(chunk));
            if (got > 0) {
                std::lock_guard<std::mutex> lock(m_line_mutex);
                // Bytes pass through the queue even with a delay of 0, so there is one path and
                // their order is kept.
                m_from_port.push_back({std::chrono::steady_clock::now() + m_hand_over, {chunk, chunk + got}});
            }
        }
        handOver_();
        // Counted after the hand-over, so the number stands for finished rounds, which
        // waitUntilHandedOver() relies on.
        ++m_rounds;
    }
}

void SimulatedJvsBoard::handOver_()
{
    // The due bytes are taken out under the lock and handled after its release: receive_() can end
    // in writeRaw(), which takes m_line_mutex again and would deadlock. The loop stops at the
    // first chunk not yet due, so one queued later with a shorter delay cannot overtake it.
    const auto takeDue = [this](std::deque<stCrossing>& crossing) {
        std::vector<uint8_t> due;
        std::lock_guard<std::mutex> lock(m_line_mutex);
        while (!crossing.empty() && crossing.front().due <= std::chrono::steady_clock::now()) {
            due.insert(due.end(), crossing.front().bytes.begin(), crossing.front().bytes.end());
            crossing.pop_front();
        }
        return due;
    };
    for (const uint8_t byte : takeDue(m_from_port)) {
        receive_(byte);
    }
    // Runs after the input, so an answer that queued up behind older bytes can still leave in this
    // round.
    writeNow_(takeDue(m_to_port));
}

void SimulatedJvsBoard::receive_(uint8_t byte)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every byte is recorded before decoding, also those outside a frame.
        m_raw.push_back(byte);
    }
    // A bare SYNC starts a new frame wherever it comes and drops a half-received one; inside a
    // frame that value travels escaped.
    if (byte == SYNC) {
        m_frame.assign(1, SYNC);
        m_in_frame = true;
        m_escaped = false;
        return;
    }
    if (!m_in_frame) {
        return;
    }
    if (byte == ESCAPE) {
        m_escaped = true;
        return;
    }
    // An escaped byte is sent one lower: D0 DF on the line means E0.
    m_frame.push_back(m_escaped ? static_cast<uint8_t>(byte + 1) : byte);
    m_escaped = false;
    // Byte 2 counts the bytes after it, the checksum included. E0 FF 03 F0 D9 CB has a count of 3
    // and is complete at 6 bytes.
    if (m_frame.size() >= 3 && m_frame.size() == static_cast<size_t>(m_frame[2]) + 3) {
        m_in_frame = false;
        handleFrame_(m_frame);
    }
}

void SimulatedJvsBoard::handleFrame_(const std::vector<uint8_t>& request)
{
    std::vector<uint8_t> reply;
    int delay = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Recorded before the checks, so requests() also shows frames with a wrong sum or for
        // another node.
        m_requests.push_back(request);
        uint8_t sum = 0;
        // The sum leaves out SYNC and the checksum itself and keeps the low byte: FF + 03 + F0 +
        // D9 is 2CB, so CB must follow.
        for (size_t i = 1; i + 1 < request.size(); ++i) {
            sum = static_cast<uint8_t>(sum + request[i]);
        }
        const uint8_t node = request[1];
        const std::vector<uint8_t> data(request.begin() + 3, request.end() - 1);
        // 0xFF addresses every board. An own address of 0 means none, so only such broadcasts are
        // then taken.
        const bool mine = node == 0xFF || (m_address != 0 && node == m_address);
        if (m_mode != enMode::Silent && sum == request.back() && mine) {
            reply = answer_(data);
        }
        delay = m_delay_ms;
    }
    if (!reply.empty()) {
        if (delay > 0) {
            // Sleeps without the lock, so tests can still set and read the board, though this
            // thread takes in nothing meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        send_(frame(0x00, reply));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reply_count += reply.empty() ? 0 : 1;
        // Counted after the reply was passed on, and for unanswered requests too, so a test woken
        // by waitForRequests() finds the reply already sent or queued.
        m_handled_count += 1;
    }
    m_handled.notify_all();
}

std::vector<uint8_t> SimulatedJvsBoard::frame(uint8_t node, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(data.size() + 4);
    bytes.push_back(SYNC);
    bytes.push_back(node);
    // The count includes the checksum, so it fits one byte for up to 254 bytes of data. Data 01 01
    // for node 0 gives E0 00 03 01 01 05.
    bytes.push_back(static_cast<uint8_t>(data.size() + 1));
    for (uint8_t byte : data) {
        bytes.push_back(byte);
    }
    uint8_t sum = 0;
    for (size_t i = 1; i < bytes.size(); ++i) {
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    bytes.push_back(sum);
    return bytes;
}

std::vector<uint8_t> SimulatedJvsBoard::escape(const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> wire = {SYNC};
    // Starts at 1 because the leading SYNC must stay bare to mark the frame. A D0 further on goes
    // out as D0 CF, which receive_() turns back.
    for (size_t i = 1; i < frame.size(); ++i) {
        if (frame[i] == SYNC || frame[i] == ESCAPE) {
            wire.push_back(ESCAPE);
            wire.push_back(static_cast<uint8_t>(frame[i] - 1));
        } else {
            wire.push_back(frame[i]);
        }
    }
    return wire;
}

void SimulatedJvsBoard::send_(const std::vector<uint8_t>& replyFrame)
{
    std::vector<uint8_t> wire;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_mode == enMode::Garbage) {
            // From 1 to 64 random bytes replace the reply; this mode goes before a mutator.
            wire.resize(1 + m_random() % 64);
            for (uint8_t& byte : wire) {
                byte = static_cast<uint8_t>(m_random());
            }
        } else if (m_mutator) {
            // The mutator gets the frame unescaped, and its result goes on the line as it is, so
            // it has to call escape() itself where the frame should stay readable.
            wire = m_mutator(replyFrame);
        } else {
            wire = escape(replyFrame);
        }
    }
    writeRaw(wire);
}

void SimulatedJvsBoard::writeRaw(const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_line_mutex);
        // Behind bytes still on their way, even once the line is prompt again.
        if (m_hand_over.count() > 0 || !m_to_port.empty()) {
            m_to_port.push_back({std::chrono::steady_clock::now() + m_hand_over, bytes});
            return;
        }
    }
    // Reached only with no delay and an empty queue. The lock is released by now, since the write
    // may have to wait for room.
    writeNow_(bytes);
}

void SimulatedJvsBoard::writeNow_(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        // Waits up to 5 ms for room and tries again with what is left, so the call returns only
        // once all bytes are written.
        if (n <= 0) {
            pollfd fd{m_master, POLLOUT, 0};
            poll(&fd, 1, 5);
            continue;
        }
        done += static_cast<size_t>(n);
    }
}

// The reply data (status, then each command's report and answer) to a request.
std::vector<uint8_t> SimulatedJvsBoard::answer_(const std::vector<uint8_t>& data)
{
    // The reset takes the address away and goes unanswered: handleFrame_() sends nothing for an
    // empty reply.
    if (data.size() >= 2 && data[0] == 0xF0 && data[1] == 0xD9) {
        m_address = 0;
        return {};
    }
    if (data.size() >= 2 && data[0] == 0xF1) {
        m_address = data[1];
        return {0x01, 0x01};
    }
    std::vector<uint8_t> reply = {0x01};
    size_t at = 0;
    while (at < data.size()) {
        if (!answerCommand_(data, at, reply)) {
            // One unknown command replaces the whole reply by this status. What the commands
            // before it changed, such as coins or outputs, stays changed.
            return {0x02};
        }
    }
    return reply;
}

// Appends the report and answer of the command at `at` and moves `at` to the next one. Each case
// has to advance by the command's full length, arguments included, or the rest of the request
// would be read shifted.
bool SimulatedJvsBoard::answerCommand_(const std::vector<uint8_t>& data, size_t& at, std::vector<uint8_t>& reply)
{
    const uint8_t command = data[at];
    // Counts from the command byte, so arg(1) is its first argument; an argument cut off by the
    // end of the data reads 0.
    auto arg = [&](size_t i) -> int { return at + i < data.size() ? data[at + i] : 0; };
    auto found = m_reports.find(command);
    // A report set by setReport() replaces the usual 1, but the answer's data still follows it.
    const uint8_t report = found == m_reports.end() ? 1 : found->second;
    reply.push_back(report);
    // High byte first: 0x1234 goes out as 12 34.
    auto word = [&](uint16_t value) {
        reply.push_back(static_cast<uint8_t>(value >> 8));
        reply.push_back(static_cast<uint8_t>(value));
    };
    switch (command) {
    case 0x10:
        reply.insert(reply.end(), m_config.id.begin(), m_config.id.end());
        reply.push_back(0);
        at += 1;
        break;
    case 0x11: reply.push_back(m_config.commandRevision); at += 1; break;
    case 0x12: reply.push_back(m_config.jvRevision); at += 1; break;
    case 0x13: reply.push_back(m_config.commVersion); at += 1; break;
    case 0x14:
        reply.insert(reply.end(), m_config.functions.begin(), m_config.functions.end());
        reply.push_back(0);
        at += 1;
        break;
    case 0x15: {
        // The text runs up to a zero byte, which is skipped. Without one it takes the rest of the
        // request, and `at` ends past the data, which stops the loop in answer_().
        size_t end = at + 1;
        while (end < data.size() && data[end] != 0) {
            end += 1;
        }
        m_main_id.assign(data.begin() + static_cast<long>(at) + 1, data.begin() + static_cast<long>(end));
        at = end + 1;
        break;
    }
    case 0x20: {
        // The system byte comes once, then arg(2) bytes for each of arg(1) players. Players past
        // the fourth and bytes past those set are filled with 0, so the length is what was asked
        // for.
        reply.push_back(m_system);
        for (int p = 0; p < arg(1); ++p) {
            for (int b = 0; b < arg(2); ++b) {
                reply.push_back(p < 4 && b < static_cast<int>(m_switches[p].size()) ? m_switches[p][b] : 0);
            }
        }
        at += 3;
        break;
    }
    case 0x21:
        for (int slot = 0; slot < arg(1); ++slot) {
            // Slots past the fourth repeat the first one's values.
            const int s = slot < 4 ? slot : 0;
            // Two condition bits sit above the upper six of a 14-bit count: condition 1 with count
            // 0x123 gives 41 23.
            reply.push_back(static_cast<uint8_t>(m_coin_conditions[s] << 6 | (m_coins[s] >> 8 & 0x3F)));
            reply.push_back(static_cast<uint8_t>(m_coins[s]));
        }
        at += 2;
        break;
    case 0x22:
        for (int ch = 0; ch < arg(1); ++ch) {
            word(ch < 16 ? m_analogue[ch] : 0);
        }
        at += 2;
        break;
    case 0x23:
        for (int ch = 0; ch < arg(1); ++ch) {
            word(0);
        }
        at += 2;
        break;
    case 0x24: reply.push_back(0); at += 1; break;
    case 0x25: word(0); word(0); at += 2; break;
    case 0x26:
        for (int i = 0; i < arg(1); ++i) {
            reply.push_back(i < static_cast<int>(m_general_switches.size()) ? m_general_switches[i] : 0);
        }
        at += 2;
        break;
    case 0x2E: reply.insert(reply.end(), {0, 0, 0, 0}); at += 2; break;
    case 0x30:
    case 0x35: {
        // Slots count from 1 on the line: 35 01 00 02 adds 2 to m_coins[0], and 30 with the same
        // arguments takes them off, in 16-bit arithmetic. Another slot number changes no counter
        // but gets the same report.
        const int slot = arg(1) - 1;
        const int n = arg(2) << 8 | arg(3);
        if (slot >= 0 && slot < 4) {
            m_coins[slot] = static_cast<uint16_t>(command == 0x35 ? m_coins[slot] + n : m_coins[slot] - n);
        }
        at += 4;
        break;
    }
    case 0x31:
    case 0x36: at += 4; break;
    case 0x32:
        // Both ends are held within the data, so a count larger than the bytes present keeps just
        // those. Each command replaces the whole earlier list.
        m_gout.assign(data.begin() + static_cast<long>(std::min(at + 2, data.size())),
                      data.begin() + static_cast<long>(std::min(at + 2 + static_cast<size_t>(arg(1)), data.size())));
        at += 2 + static_cast<size_t>(arg(1));
        break;
    case 0x33:
        m_adout.clear();
        for (int ch = 0; ch < arg(1); ++ch) {
            // Channel 0 comes from arguments 2 and 3, channel 1 from 4 and 5, high byte first.
            m_adout.push_back(static_cast<uint16_t>(arg(2 + 2 * ch) << 8 | arg(3 + 2 * ch)));
        }
        at += 2 + 2 * static_cast<size_t>(arg(1));
        break;
    case 0x34: at += 2 + static_cast<size_t>(arg(1)); break;
    case 0x70:
        // With 0x18 the command is six bytes long and its last two are kept for plArguments().
        // Otherwise it is taken as two bytes and answered with the DIP switches.
        if (arg(1) == 0x18) {
            m_pl.push_back({static_cast<uint8_t>(arg(4)), static_cast<uint8_t>(arg(5))});
            reply.push_back(1);
            at += 6;
        } else {
            reply.push_back(m_dip);
            at += 2;
        }
        break;
    default: return false;
    }
    return true;
}

void SimulatedJvsBoard::setMode(enMode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

void SimulatedJvsBoard::setReplyDelayMs(int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delay_ms = milliseconds;
}

void SimulatedJvsBoard::setHandOverDelayMs(int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_line_mutex);
    // Bytes already queued keep the due time they were given.
    m_hand_over = std::chrono::milliseconds(milliseconds);
}

void SimulatedJvsBoard::setReplyMutator(std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> mutator)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The mutator later runs on the board's thread with m_mutex held, so it must not call a method
    // here that takes that lock. An empty function ends the mutation.
    m_mutator = std::move(mutator);
}

void SimulatedJvsBoard::setReport(uint8_t command, uint8_t report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reports[command] = report;
}

void SimulatedJvsBoard::setId(std::string id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_config.id = std::move(id);
}

void SimulatedJvsBoard::setSystemByte(uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_system = value;
}

void SimulatedJvsBoard::setSwitchBytes(int player, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches[player] = std::move(bytes);
}

void SimulatedJvsBoard::setCoin(int slot, uint8_t condition, uint16_t counter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Condition and counter change under one lock, so no reply carries a new one with an old one.
    m_coin_conditions[slot] = condition;
    m_coins[slot] = counter;
}

void SimulatedJvsBoard::setAnalogue(int channel, uint16_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_analogue[channel] = value;
}

void SimulatedJvsBoard::setGeneralSwitchBytes(std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_general_switches = std::move(bytes);
}

void SimulatedJvsBoard::setDipSwitches(uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dip = value;
}

std::vector<std::vector<uint8_t>> SimulatedJvsBoard::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy made under the lock, which the caller can go through while the thread appends more.
    return m_requests;
}

std::vector<uint8_t> SimulatedJvsBoard::rawReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_raw;
}

size_t SimulatedJvsBoard::requestCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

size_t SimulatedJvsBoard::replyCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reply_count;
}

bool SimulatedJvsBoard::waitForRequests(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count runs over the board's whole life, not from this call: to await one more request,
    // pass requestCount() + 1.
    return m_handled.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_handled_count >= count; });
}

int SimulatedJvsBoard::readable(int fd)
{
    // A poll of a side with nothing to read waits for the kernel's hand-over, where the
    // count alone would miss bytes still on their way.
    pollfd side{fd, POLLIN, 0};
    poll(&side, 1, 0);
    int readable = 0;
    return ioctl(fd, FIONREAD, &readable) == 0 ? readable : 0;
}

bool SimulatedJvsBoard::nothingComing_()
{
    // The line is checked before the queue because bytes move that way. Between read() and
    // push_back a chunk is in neither, so the caller also waits for whole rounds.
    if (readable(m_master) != 0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_line_mutex);
    return m_from_port.empty();
}

bool SimulatedJvsBoard::waitUntilHandedOver(int timeoutMs)
{
    // One deadline bounds all the waits below together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto waitFor = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    // A round that began after the check has finished: what an earlier round read before
    // the check has been dealt with too, its answers written.
    const auto received = [&] {
        const uint64_t round = m_rounds;
        // With m_rounds at 10, the eleventh round may have begun before the check, but the twelfth
        // began after it, so a count of 12 is enough. The second check catches bytes that came
        // meanwhile.
        return nothingComing_() && waitFor([&] { return m_rounds >= round + 2; }) && nothingComing_();
    };
    // The input is settled first, because handling it is what fills m_to_port; only then does an
    // empty queue mean that the answers are out.
    if (!waitFor(received) || !waitFor([&] {
            std::lock_guard<std::mutex> lock(m_line_mutex);
            return m_to_port.empty();
        })) {
        return false;
    }
    // The answers written: waits for the kernel to hand them over to the port's side.
    readable(m_slave);
    return true;
}

std::string SimulatedJvsBoard::mainBoardId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_main_id;
}

std::vector<std::vector<uint8_t>> SimulatedJvsBoard::plArguments()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One pair for each 0x70 command with 0x18, oldest first.
    return m_pl;
}

int SimulatedJvsBoard::address()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reads 0 after a reset until the next address is given.
    return m_address;
}

std::vector<uint8_t> SimulatedJvsBoard::generalOutputs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Holds the last 0x32 command's bytes only.
    return m_gout;
}

std::vector<uint16_t> SimulatedJvsBoard::analogueOutputs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_adout;
}
