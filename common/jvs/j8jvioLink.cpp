// The JVS link: the serial port, frames on the wire, the receiver, the timers and the
// error messages.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/jvs/j8jvioInternal.h"
#include "common/system/clClock.h"

// Single record of the link's state, shared by sender, receiver and timers, so only one exchange
// can be under way at a time. The descriptor starts at -1 because 0 is a valid one: j8JvioEnd
// called before any open then closes nothing.
j8jvio_state j8jvio_info = [] {
    j8jvio_state state{};
    state.fd = -1;
    return state;
}();
j8jvio_node_data j8jvio_data[J8JVIO_NODE_MAX];

namespace {

// Not owned: a clock handed to j8JvioSetClock must outlive its use here. While this is null,
// j8JvioGetClock falls back to MonotonicClock.
clClockSource* l_clock = nullptr;

// While no byte waits, the receiver looks again after this pause.
constexpr int64_t RX_POLL_NS = 50000;
constexpr int RX_CHUNK = 512;
// In timer units of 100 microseconds. The receiver gives up once the count exceeds 20, so after
// about 2.1 ms without a byte.
constexpr int RX_TIMEOUT_UNITS = 20;
// However the bytes keep coming, a receive ends after this long: twice the time the
// longest escaped frame takes on the wire at 115200 baud.
constexpr double RX_STREAM_LIMIT_SECONDS = 0.1;

// Splits the current time into whole seconds and microseconds, for example 12.25 into 12 and
// 250000. There is one base for all timer functions, and j8JvioRx and j8JvioTmcWait move it too,
// so a measurement cannot span a call to either.
void SetTimerBase()
{
    const double now = j8JvioGetClock().now();
    const double seconds = std::floor(now);
    j8jvio_info.timer_sec = static_cast<int32_t>(seconds);
    j8jvio_info.timer_usec = static_cast<int32_t>((now - seconds) * 1e6);
}

// The formats differ in the number and type of their arguments, and SetErrReport picks the
// arguments by code. A new or changed text must fit the branch that prints it there. Null means
// the code has no text.
const char* ErrorFormat(int code)
{
    switch (code) {
    case J8JVIO_ERR_OPEN: return " open err %d, errno %d\n";
    case J8JVIO_ERR_TCGETATTR: return " tcgetattr err %d, errno %d\n";
    case J8JVIO_ERR_TCSETATTR: return " tcsetattr err %d, errno %d\n";
    case J8JVIO_ERR_IOCTL_GET: return " ioctl get err %d, errno %d\n";
    case J8JVIO_ERR_IOCTL_SET: return " ioctl set err %d, errno %d\n";
    case J8JVIO_ERR_NOT_CONNECTED: return " I/O PCB is not connected\n";
    case J8JVIO_ERR_NODE: return " Node err %x\n";
    case J8JVIO_ERR_FUNCTION: return " Function err %x\n";
    case J8JVIO_ERR_NO_FUNCTION: return " I/O PCB dose not have this function %x\n";
    case J8JVIO_ERR_UNDEFINED_FUNCTION: return " Undefined function %x\n";
    case J8JVIO_ERR_OVERFLOW: return " Overflow of send buffer %x\n";
    case J8JVIO_ERR_REVISION: return " JV revision mismatch %x %x\n";
    case J8JVIO_ERR_RECEIVE: return " Receive err %x\n";
    case J8JVIO_ERR_TIMEOUT: return " Acknowledge time out %x\n";
    case J8JVIO_ERR_RX_NODE: return " Node err of received packet %x\n";
    case J8JVIO_ERR_RX_COUNT: return " Byte count err of received packet %x\n";
    case J8JVIO_ERR_RX_SUM: return " Sum err of received packet %x\n";
    case J8JVIO_ERR_RX_STEP: return " Step err %x\n";
    case J8JVIO_ERR_STATUS_UNKNOWN: return " Acknowledge status is command unknown %x\n";
    case J8JVIO_ERR_STATUS_SUM: return " Acknowledge status is sum err %x\n";
    case J8JVIO_ERR_STATUS_OVERFLOW: return " Acknowledge status is overflow %x\n";
    case J8JVIO_ERR_STATUS: return " Acknowledge status is err %x\n";
    case J8JVIO_ERR_REPORT2: return " Acknowledge parameter err2 %x\n";
    case J8JVIO_ERR_REPORT3: return " Acknowledge parameter err3 %x\n";
    case J8JVIO_ERR_REPORT: return " Acknowledge parameter err %x\n";
    case J8JVIO_ERR_NODE_MISMATCH: return " Node mismatch: Send=%x, Receive=%x\n";
    case J8JVIO_ERR_DEC_COIN:
    case J8JVIO_ERR_DEC_HOPPER: return " Dec coin err %x\n";
    case J8JVIO_ERR_BUSY: return " Acknowledge parameter busy %x\n";
    default: return nullptr;
    }
}

// The last good frame of a chunk, kept while the chunk's later bytes are decoded over it.
struct stKeptFrame {
    uint8_t rxbuf[J8JVIO_BUFFER_SIZE];
    uint8_t rxed[J8JVIO_ESCAPED_SIZE];
    int32_t rx_ix;
    int32_t rxed_ix;
};

void KeepFrame(stKeptFrame& kept)
{
    const j8jvio_state& s = j8jvio_info;
    std::memcpy(kept.rxbuf, s.rxbuf, sizeof(kept.rxbuf));
    std::memcpy(kept.rxed, s.rxed, sizeof(kept.rxed));
    kept.rx_ix = s.rx_ix;
    kept.rxed_ix = s.rxed_ix;
}

void RestoreFrame(const stKeptFrame& kept)
{
    j8jvio_state& s = j8jvio_info;
    std::memcpy(s.rxbuf, kept.rxbuf, sizeof(kept.rxbuf));
    std::memcpy(s.rxed, kept.rxed, sizeof(kept.rxed));
    s.rx_ix = kept.rx_ix;
    s.rxed_ix = kept.rxed_ix;
}

// One byte of the receiver; a complete frame or an error sets `result`.
void ReceiveByte(uint8_t byte, int& result)
{
    j8jvio_state& s = j8jvio_info;
    // A diagnostic count of every byte: it wraps after some days of play rather than
    // overflowing.
    s.receive_ct = static_cast<int32_t>(static_cast<uint32_t>(s.receive_ct) + 1u);
    // An unescaped sync byte begins a frame from any step, so a frame cut short is dropped without
    // an error and the receiver falls into step with the next one.
    if (byte == J8JVIO_SYNC) {
        s.ack_time = j8JvioTmcGet();
        s.rx_code = J8JVIO_SYNC;
        s.rx_step = 1;
        s.rxbuf[0] = J8JVIO_SYNC;
        s.rxed[0] = J8JVIO_SYNC;
        s.rx_ix = 1;
        s.rxed_ix = 1;
        return;
    }
    // Outside a frame everything up to the next sync byte is ignored.
    if (s.rx_step == 0) {
        return;
    }
    if (s.rxed_ix >= J8JVIO_ESCAPED_SIZE || s.rx_ix >= J8JVIO_BUFFER_SIZE) {
        // A run of escape bytes longer than any frame: drop it and hunt again.
        s.rx_step = 0;
        result = J8JVIO_ERR_RX_STEP;
        return;
    }
    // The raw preceding byte decides how this one is decoded, so it must be read before rx_code is
    // overwritten.
    const uint8_t previous = s.rx_code;
    s.rxed[s.rxed_ix++] = byte;
    s.rx_code = byte;
    if (byte == J8JVIO_ESCAPE) {
        return;
    }
    // Undoes the escaping of j8JvioTx, which sends the escape byte followed by the value minus
    // one. The escape byte itself goes only into rxed, so rxbuf holds decoded bytes and its
    // indexes match the frame layout.
    const uint8_t value = previous == J8JVIO_ESCAPE ? static_cast<uint8_t>(byte + 1) : byte;
    s.rxbuf[s.rx_ix++] = value;
    switch (s.rx_step) {
    case 1:
        if (value != 0) {
            // Not addressed to the master: hunt for the next sync byte.
            result = J8JVIO_ERR_RX_NODE;
            s.rx_step = 0;
        } else {
            s.rx_step = 2;
        }
        break;
    case 2:
        // The count includes the sum byte, so even a frame without data has a count of 1 and zero
        // cannot be valid.
        if (value == 0) {
            result = J8JVIO_ERR_RX_COUNT;
            s.rx_step = 0;
        } else {
            s.rx_byte = value;
            s.rx_step = 3;
        }
        break;
    case 3: {
        // Counts down the bytes still due. When it reaches zero, the current value is the sum
        // byte.
        s.rx_byte -= 1;
        if (s.rx_byte != 0) {
            break;
        }
        s.rx_step = 0;
        uint8_t sum = 0;
        // The sum covers node, count and data, modulo 256. The sync byte at index 0 and the sum
        // byte at the end are left out.
        for (int i = 1; i < s.rx_ix - 1; ++i) {
            sum = static_cast<uint8_t>(sum + s.rxbuf[i]);
        }
        if (sum == value) {
            // Length of the whole decoded frame: the count plus sync, node and count bytes. A
            // count of 3 (status, one report byte, sum) gives 6.
            result = s.rxbuf[2] + 3;
            s.rx_packet_ct = static_cast<int32_t>(static_cast<uint32_t>(s.rx_packet_ct) + 1u);
        } else {
            result = J8JVIO_ERR_RX_SUM;
        }
        break;
    }
    default:
        result = J8JVIO_ERR_RX_STEP;
        s.rx_step = 0;
        break;
    }
}

}  // namespace

void j8JvioSetClock(clClockSource& clock) { l_clock = &clock; }

clClockSource& j8JvioGetClock() { return l_clock != nullptr ? *l_clock : MonotonicClock(); }

extern "C" {

void JvioClr(void)
{
    std::memset(j8jvio_data, 0, sizeof(j8jvio_data));
    for (j8jvio_node_data& node : j8jvio_data) {
        for (j8jvio_coin& slot : node.coin) {
            slot.status = J8JVIO_COIN_UNREAD;
        }
    }
}

// Records the error in the shared state even when there is no room for text. The return value is
// that of snprintf, the length the full text needs, so it can exceed what was stored; 0 means
// nothing was written.
int SetErrReport(char* buffer, int size, int used, int code, int value, int err, uint8_t send, uint8_t receive)
{
    j8jvio_state& s = j8jvio_info;
    s.err_code = code;
    s.err_value = value;
    s.err_errno = err;
    s.err_send = send;
    s.err_receive = receive;
    if (buffer == nullptr || used < 0 || used >= size) {
        return 0;
    }
    const char* format = ErrorFormat(code);
    char* at = buffer + used;
    const size_t room = static_cast<size_t>(size - used);
    if (format == nullptr || code == J8JVIO_ERR_NOT_LINKED || code == J8JVIO_ERR_RECONNECTING) {
        return std::snprintf(at, room, " ? %d\n", code);
    }
    // Relies on the order of the error codes: those of the port setup, from open to ioctl set,
    // must be the highest, because only their formats take two ints, the value and errno.
    if (code >= J8JVIO_ERR_IOCTL_SET) {
        return std::snprintf(at, room, format, value, err);
    }
    if (code == J8JVIO_ERR_NOT_CONNECTED) {
        return std::snprintf(at, room, "%s", format);
    }
    if (code == J8JVIO_ERR_REVISION || code == J8JVIO_ERR_NODE_MISMATCH) {
        return std::snprintf(at, room, format, send, receive);
    }
    return std::snprintf(at, room, format, send);
}

int j8JvioInit(const char* port, const char* options, char* buffer, int size)
{
    j8jvio_state& s = j8jvio_info;
    s = j8jvio_state{};
    s.fd = open(port, O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Saved at once, since the printing below may change errno before the error is reported.
    const int openErrno = errno;
    int used = 0;
    auto print = [&](const char* format, auto value) {
        // snprintf returns the untruncated length, so `used` can pass `size` after a cut text.
        // This check then stops further output and keeps the remaining size from going negative.
        if (buffer != nullptr && used < size) {
            used += std::snprintf(buffer + used, static_cast<size_t>(size - used), format, value);
        }
    };
    if (buffer != nullptr && size > 0) {
        buffer[0] = '\0';
    }
    print("open \"%s\" fp=", port);
    print("%x\n", static_cast<unsigned>(s.fd));
    if (s.fd < 0) {
        SetErrReport(buffer, size, used, J8JVIO_ERR_OPEN, s.fd, openErrno, 0, 0);
        return J8JVIO_ERR_OPEN;
    }
    int result = tcgetattr(s.fd, &s.term_keep);
    print("tcgetattr %d\n", result);
    if (result < 0) {
        SetErrReport(buffer, size, used, J8JVIO_ERR_TCGETATTR, result, errno, 0, 0);
        return J8JVIO_ERR_TCGETATTR;
    }
    s.in_speed_keep = cfgetispeed(&s.term_keep);
    s.out_speed_keep = cfgetospeed(&s.term_keep);
    s.term = s.term_keep;
    // With the input, output and local flags cleared, the driver neither translates, echoes nor
    // collects lines, so binary frames pass unchanged. CLOCAL makes the port ignore the modem
    // control lines.
    s.term.c_iflag = 0;
    s.term.c_oflag = 0;
    s.term.c_lflag = 0;
    s.term.c_cflag = CS8 | CREAD | HUPCL | CLOCAL;
    cfsetispeed(&s.term, B115200);
    cfsetospeed(&s.term, B115200);
    s.in_speed = cfgetispeed(&s.term);
    s.out_speed = cfgetospeed(&s.term);
    result = tcsetattr(s.fd, TCSAFLUSH, &s.term);
    print("tcsetattr %d\n", result);
    if (result < 0) {
        SetErrReport(buffer, size, used, J8JVIO_ERR_TCSETATTR, result, errno, 0, 0);
        return J8JVIO_ERR_TCSETATTR;
    }
    s.color = 0;
    // Looks for the letter R in at most the first 8 characters of the options.
    if (options != nullptr && std::memchr(options, 'R', strnlen(options, 8)) != nullptr) {
        s.reconnect_enable = true;
        print("%s", "reconnection ON\n");
    }
    // Node records and the thread hand-over are cleared before the connection is set up, so
    // nothing from an earlier session is carried into it.
    JvioClr();
    nsJvio::resetExchange();
    j8JvioConnectionInit();
    return 1;
}

int j8JvioEnd(void)
{
    j8jvio_state& s = j8jvio_info;
    if (s.fd >= 0) {
        // The saved settings need the open descriptor, so they go back before the close. Setting
        // -1 afterwards makes a second call harmless.
        tcsetattr(s.fd, TCSAFLUSH, &s.term_keep);
        close(s.fd);
        s.fd = -1;
    }
    return 1;
}

// Needs the count in txbuf[2] already set, as it gives the place of the sum. For node 1 with the
// single data byte 0x10 the count is 2, and the sum 0x01 + 0x02 + 0x10 = 0x13 goes to index 4.
int j8JvioSetJvCkSum(void)
{
    j8jvio_state& s = j8jvio_info;
    uint8_t sum = 0;
    const int sumIndex = s.txbuf[2] + 2;
    for (int i = 1; i < sumIndex && i < J8JVIO_BUFFER_SIZE; ++i) {
        sum = static_cast<uint8_t>(sum + s.txbuf[i]);
    }
    if (sumIndex < J8JVIO_BUFFER_SIZE) {
        s.txbuf[sumIndex] = sum;
    }
    return sum;
}

int j8JvioTx(void)
{
    j8jvio_state& s = j8jvio_info;
    int n = 0;
    // The leading sync byte is the only one sent unescaped. Every later byte equal to sync or
    // escape becomes two bytes, so a sync on the wire marks a frame start and nothing else.
    s.txed[n++] = J8JVIO_SYNC;
    const int last = s.txbuf[2] + 2;
    for (int i = 1; i <= last && i < J8JVIO_BUFFER_SIZE; ++i) {
        const uint8_t byte = s.txbuf[i];
        if (byte == J8JVIO_SYNC || byte == J8JVIO_ESCAPE) {
            s.txed[n++] = J8JVIO_ESCAPE;
            s.txed[n++] = static_cast<uint8_t>(byte - 1);
        } else {
            s.txed[n++] = byte;
        }
    }
    s.txed_ix = n;
    const ssize_t written = write(s.fd, s.txed, static_cast<size_t>(n));
    // The port is non-blocking, so write may accept only part of the frame. That counts as a
    // failure and the rest is not sent.
    if (written != n) {
        return -1;
    }
    return n;
}

// Returns the decoded length of a good frame, left in rxbuf, or a negative error. The timer base
// restarts after each chunk that settles nothing, so the short timeout measures silence, while
// `start` limits the whole call.
int j8JvioRx(void)
{
    j8jvio_state& s = j8jvio_info;
    s.rx_step = 0;
    s.rx_ix = 0;
    s.rxed_ix = 0;
    uint8_t chunk[RX_CHUNK];
    clClockSource& clock = j8JvioGetClock();
    const double start = clock.now();
    SetTimerBase();
    for (;;) {
        int waiting = 0;
        if (ioctl(s.fd, FIONREAD, &waiting) < 0) {
            waiting = 0;
        }
        if (waiting <= 0) {
            if (j8JvioTmcGet() > RX_TIMEOUT_UNITS) {
                return J8JVIO_ERR_TIMEOUT;
            }
            clock.sleepNs(RX_POLL_NS);
            continue;
        }
        const ssize_t got = read(s.fd, chunk, static_cast<size_t>(waiting < RX_CHUNK ? waiting : RX_CHUNK));
        if (got < 0) {
            return J8JVIO_ERR_RECEIVE;
        }
        int result = 0;
        stKeptFrame kept{};
        for (ssize_t i = 0; i < got; ++i) {
            // `result` stays positive after a good frame, so only a change of the packet count
            // shows which byte completed one. The copy must be made before the next byte can
            // overwrite rxbuf.
            const int32_t frames = s.rx_packet_ct;
            ReceiveByte(chunk[i], result);
            if (s.rx_packet_ct != frames) {
                KeepFrame(kept);
            }
        }
        if (result > 0 && s.rx_step != 0) {
            // A frame begun after the good one did not end in this chunk: the result
            // still gives the good one's length, so its bytes go back into the buffers.
            RestoreFrame(kept);
        }
        // The last event in the chunk wins: an error after a good frame replaces its length, and a
        // later good frame replaces an earlier error.
        if (result != 0) {
            return result;
        }
        if (clock.now() - start > RX_STREAM_LIMIT_SECONDS) {
            // Bytes that never make a frame (a line stuck sending) must not hold the tick.
            return J8JVIO_ERR_TIMEOUT;
        }
        SetTimerBase();
    }
}

// Returns 1 when the CTS line is inactive. An active line and a failed query both give 0.
int j8JvioGetSense(void)
{
    int lines = 0;
    if (ioctl(j8jvio_info.fd, TIOCMGET, &lines) < 0) {
        return 0;
    }
    return (lines & TIOCM_CTS) == 0 ? 1 : 0;
}

void j8JvioTmcClear(void) { SetTimerBase(); }

void j8JvioTimerStart(void) { SetTimerBase(); }

// Time since the base in units of 100 microseconds, rounded down: 2.05 ms gives 20.
int j8JvioTmcGet(void)
{
    const double elapsed = j8JvioGetClock().now() -
                           (static_cast<double>(j8jvio_info.timer_sec) + j8jvio_info.timer_usec * 1e-6);
    return static_cast<int>(std::floor(elapsed * 10000.0));
}

int j8JvioGetTimer(void) { return j8JvioTmcGet(); }

int j8JvioTmcWait(int t)
{
    SetTimerBase();
    int reached = j8JvioTmcGet();
    while (reached < t) {
        // Sleeps for the remaining units, 100000 ns each, and measures again, because a sleep may
        // end early. The value returned can be larger than `t`.
        j8JvioGetClock().sleepNs(static_cast<int64_t>(t - reached) * 100000);
        reached = j8JvioTmcGet();
    }
    return reached;
}

// A plain wait of 16.7 ms, about one frame at 60 Hz, counted from this call and not tied to the
// display.
int j8JvioWaitVsync(void) { return j8JvioTmcWait(167); }

}  // extern "C"

namespace nsJvio {

j8jvio_node_data* nodeRecord(int node)
{
    if (node < 0 || node >= J8JVIO_NODE_MAX) {
        return nullptr;
    }
    return &j8jvio_data[node];
}

void beginFrame(int node, int replyNode)
{
    j8jvio_state& s = j8jvio_info;
    s.trx_node = static_cast<uint8_t>(replyNode);
    s.txbuf[0] = J8JVIO_SYNC;
    s.txbuf[1] = static_cast<uint8_t>(node);
    // Data starts at index 3; index 2 is left for the count, which sendFrame fills in once the
    // data is complete.
    s.tx_ix = 3;
}

void put(uint8_t byte)
{
    j8jvio_state& s = j8jvio_info;
    if (s.tx_ix < J8JVIO_BUFFER_SIZE) {
        s.txbuf[s.tx_ix] = byte;
    }
    // The index stops at one past the buffer size, which keeps an overlong frame recognisable
    // without letting the counter run on.
    if (s.tx_ix <= J8JVIO_BUFFER_SIZE) {
        s.tx_ix += 1;
    }
}

int sendFrame()
{
    j8jvio_state& s = j8jvio_info;
    // tx_ix is where the sum will go. Starting from 3 with a limit of 255, a frame can carry at
    // most 252 data bytes.
    if (s.tx_ix > SUM_POSITION_MAX) {
        return J8JVIO_ERR_OVERFLOW;
    }
    // The count covers the data and the sum. It must be stored before the sum is computed, since
    // the sum includes it and is placed by it.
    s.txbuf[2] = static_cast<uint8_t>(s.tx_ix - 2);
    j8JvioSetJvCkSum();
    if (j8JvioTx() < 0) {
        return -1;
    }
    return s.tx_ix;
}

bool revisionsAllow(const j8jvio_node_data& record)
{
    // The revisions hold one digit per four bits, so 0x13 is 1.3 and 0x30 is 3.0. Both conditions
    // must hold.
    return record.revision.command >= 0x13 && record.revision.jv >= 0x30;
}

bool stReply::take(uint8_t& value)
{
    if (pos >= end) {
        return false;
    }
    value = j8jvio_info.rxbuf[pos++];
    return true;
}

bool stReply::take16(uint16_t& value)
{
    uint8_t high = 0;
    uint8_t low = 0;
    // Checking for two bytes first means a failed call consumes nothing. The high byte comes
    // first: 0x12, 0x34 gives 0x1234.
    if (remaining() < 2 || !take(high) || !take(low)) {
        return false;
    }
    value = static_cast<uint16_t>(high << 8 | low);
    return true;
}

int receiveReply(stReply& reply)
{
    const int length = j8JvioRx();
    if (length < 0) {
        return length;
    }
    if (length < 5) {
        return J8JVIO_ERR_RX_COUNT;  // no status byte
    }
    const uint8_t status = j8jvio_info.rxbuf[3];
    // The data runs from behind the status byte up to the sum byte.
    reply.pos = 4;
    // `end` is the index of the sum byte, which the take functions therefore never hand out. A
    // length of 6 leaves one data byte, at index 4.
    reply.end = length - 1;
    switch (status) {
    case 1: return length;
    case 2: return J8JVIO_ERR_STATUS_UNKNOWN;
    case 3: return J8JVIO_ERR_STATUS_SUM;
    case 4: return J8JVIO_ERR_STATUS_OVERFLOW;
    default: return J8JVIO_ERR_STATUS;
    }
}

// Consumes one byte per call, so a reply with several reports needs a call for each, in the order
// they arrive.
int takeReport(stReply& reply)
{
    uint8_t report = 0;
    if (!reply.take(report)) {
        return J8JVIO_ERR_RX_COUNT;
    }
    switch (report) {
    case 1: return 1;
    case 2: return J8JVIO_ERR_REPORT2;
    case 3: return J8JVIO_ERR_REPORT3;
    case 4: return J8JVIO_ERR_BUSY;
    default: return J8JVIO_ERR_REPORT;
    }
}

// On success this returns 1 from the report, not the frame length. Data behind the report can
// still be taken from `reply`.
int receiveSimpleReply(stReply& reply)
{
    const int length = receiveReply(reply);
    if (length < 0) {
        return length;
    }
    return takeReport(reply);
}

}  // namespace nsJvio
