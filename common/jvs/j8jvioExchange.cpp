// The per-tick exchange with a board: what it is asked for, the request, the parsing
// of its reply, the service switch, and the hand-over to the game-side records.

#include <atomic>
#include <cstring>

#include "common/jvs/j8jvioInternal.h"
#include "common/jvs/teTripleBuffer.h"

// Builds one request for a board from the counts in its pck, parses the answer and passes the
// results between the exchange side and the game side. j8JvioSetFuncIo sets those counts;
// AppendRequest and ParseReply both walk them in the same order, so pck must not change between
// j8JvioTxVsync and j8JvioAckTxVsync. Coin and hopper adjustments travel in the same frames, and
// their mode carries the progress from one exchange to the next. j8jvio_data belongs to the
// exchange, j8jvio to the game, and j8JvioService2, j8JvioPublishOutputs and j8JvioTakeInputs copy
// between them through two triple buffers.
j8jvio_node j8jvio[J8JVIO_NODE_MAX];

namespace {

constexpr uint16_t SERVICE_BIT = 0x4000;
constexpr uint8_t TEST_BIT = 0x80;
// Fourteen bits, 16383: the upper two bits of a coin counter's first byte carry the slot status.
// The service count is held to the same limit.
constexpr int COIN_MAX = 0x3FFF;
// Twenty-four bits, as a hopper counter arrives in three bytes.
constexpr int HOPPER_MAX = 0xFFFFFF;
constexpr int ADJUST_RETRY_MAX = 7;

// Latches a TEST press until j8JvioClearTestSwitch drops it. It is atomic because the exchange
// sets it while the game side clears it.
std::atomic<bool> sm_test_sw{false};
std::atomic<bool> sm_service_error{false};

// What the game wrote for the boards: published by the game thread once a frame.
struct stGameOutputs {
    // The array sizes must match adout and gout of the records, because the copies in both
    // directions take their length from the destination.
    uint16_t adout[J8JVIO_NODE_MAX][8];
    uint8_t gout[J8JVIO_NODE_MAX][30];
};

struct stGameInputs {
    j8jvio_node node[J8JVIO_NODE_MAX];
};

// Filled by j8JvioService2 and read by j8JvioTakeInputs; l_outputs runs the other way. Neither
// side waits for the other.
teTripleBuffer<stGameInputs> l_inputs;
teTripleBuffer<stGameOutputs> l_outputs;

// Checks shared by the functions that address one board; 1 when the board exists.
int CheckBoard(int node)
{
    if (j8jvio_info.node_n == 0) {
        return J8JVIO_ERR_NOT_CONNECTED;
    }
    // Node 0 is refused here, unlike in the master ID and PL commands, where it stands for all
    // boards.
    if (node < 1 || node > j8jvio_info.node_n) {
        return J8JVIO_ERR_NODE;
    }
    return 1;
}

int Min(int a, int b) { return a < b ? a : b; }

// The board's count for a function letter and the letter's limit; false for a letter
// not in the table.
bool FunctionOf(const j8jvio_node_data& record, int letter, int& offered, int& limit)
{
    const j8jvio_function& f = record.function;
    switch (letter) {
    case 'A': offered = f.analogue_channel; limit = 16; return true;
    case 'B': offered = f.button; limit = 64; return true;
    case 'C':
        // Card slots are answered in the coin block behind the coin slots, so they add to the
        // count, provided the board's revisions allow it.
        offered = f.coin + (nsJvio::revisionsAllow(record) ? f.card : 0);
        limit = 4;
        return true;
    case 'G': offered = f.g_out; limit = 240; return true;
    case 'H': offered = f.hopper; limit = 8; return true;
    // The key and character functions are switched on or off, so the limit is simply too high to
    // reject a normal count.
    case 'K': offered = f.key; limit = 1 << 30; return true;
    case 'O': offered = f.analogue_out; limit = 8; return true;
    case 'P': offered = f.player; limit = 4; return true;
    case 'R': offered = f.rotary; limit = 8; return true;
    case 'S': offered = f.screen_channel; limit = 2; return true;
    case 'T': offered = f.character_x != 0 && f.character_y != 0 ? 1 : 0; limit = 1 << 30; return true;
    case 'W': offered = f.general_sw; limit = 64; return true;
    default: return false;
    }
}

void StorePck(j8jvio_pck& pck, int letter, int value)
{
    // Narrowing loses nothing for values from j8JvioSetFuncIo: the limits of the byte-sized counts
    // end at 240, and the two on/off functions are stored as 0 or 1.
    const auto v = static_cast<uint8_t>(value);
    switch (letter) {
    case 'A': pck.analogue_in = v; break;
    case 'B': pck.button = v; break;
    case 'C': pck.coin = v; break;
    case 'G': pck.g_out = v; break;
    case 'H': pck.hopper = v; break;
    case 'K': pck.key = v; break;
    case 'O': pck.analogue_out = v; break;
    case 'P': pck.player = v; break;
    case 'R': pck.rotary = v; break;
    case 'S': pck.screen_position = v; break;
    case 'T': pck.character_out = v; break;
    case 'W': pck.general_sw = static_cast<uint16_t>(value); break;
    default: break;
    }
}

// The amount goes out as two bytes, high byte first: 300 is sent as 0x01, 0x2C.
void PutAdjustment(uint8_t command, int channel, int n)
{
    nsJvio::put(command);
    nsJvio::put(static_cast<uint8_t>(channel));
    nsJvio::put(static_cast<uint8_t>(n >> 8));
    nsJvio::put(static_cast<uint8_t>(n));
}

// One counter's adjustment while the request is built: the fields of a coin slot or a
// hopper channel, their limit and their add and take-off commands.
template <class tCounter, class tExpected>
void AppendAdjustment(int& mode, int& retry, tExpected& cid, uint16_t& inc, uint16_t& dec, tCounter counter,
                      int limit, int channel, uint8_t addCommand, uint8_t takeCommand)
{
    // Modes 1 and 2 ask for an add or take-off to be sent again, 3 and 4 mean it went out, 5 and 6
    // that the board accepted it, 7 and 8 that its outcome is unknown. Finding 3 or 4 here means
    // the last reply did not get as far as the report, so nothing is sent until the counter has
    // been read.
    switch (mode) {
    case 3: mode = 7; break;
    case 4: mode = 8; break;
    case 0:
        retry = 0;
        if (inc != 0) {
            const int expected = static_cast<int>(counter) + inc;
            // An add that would pass the limit is dropped whole, not cut: 16380 coins plus 5 gives
            // 16385, above 16383, so inc becomes 0 and nothing is sent.
            if (expected > limit) {
                inc = 0;
                break;
            }
            cid = static_cast<tExpected>(expected);
            PutAdjustment(addCommand, channel, inc);
            mode = 3;
        } else if (dec != 0) {
            // A take-off is cut to what is there: 5 from a counter of 3 becomes 3, and from an
            // empty counter nothing is sent.
            if (dec > counter) {
                dec = static_cast<uint16_t>(counter);
            }
            if (dec == 0) {
                break;
            }
            // The value the counter must show afterwards. SettleAdjustment compares with it when
            // no good report came back.
            cid = static_cast<tExpected>(counter - dec);
            PutAdjustment(takeCommand, channel, dec);
            mode = 4;
        }
        break;
    case 1:
        PutAdjustment(addCommand, channel, inc);
        mode = 3;
        break;
    case 2:
        PutAdjustment(takeCommand, channel, dec);
        mode = 4;
        break;
    default: break;
    }
}

// The order of commands fixes the order of the answers. A command added, moved or made conditional
// here needs the same change in ParseReply, or the parser reads another command's bytes.
void AppendRequest(j8jvio_node_data& r)
{
    const j8jvio_pck& pck = r.pck;
    if (pck.player != 0 && pck.button != 0) {
        nsJvio::put(0x20);
        nsJvio::put(pck.player);
        // Buttons are asked for in whole bytes: 13 buttons need (13 + 7) / 8 = 2 bytes per player.
        nsJvio::put(static_cast<uint8_t>((pck.button + 7) / 8));
    }
    if (pck.coin != 0) {
        nsJvio::put(0x21);
        nsJvio::put(pck.coin);
        for (int slot = 0; slot < pck.coin && slot < 4; ++slot) {
            j8jvio_coin& c = r.coin[slot];
            // The adjustments follow the counter request, so the counters in the same reply were
            // read before the adjustment took effect and cannot confirm it yet.
            AppendAdjustment(c.mode, c.retry, c.cid, c.inc, c.dec, c.coin, COIN_MAX, slot + 1, 0x35, 0x30);
        }
    }
    if (pck.analogue_in != 0) {
        nsJvio::put(0x22);
        nsJvio::put(pck.analogue_in);
    }
    if (pck.rotary != 0) {
        nsJvio::put(0x23);
        nsJvio::put(pck.rotary);
    }
    if (pck.key != 0) {
        nsJvio::put(0x24);
    }
    // One command per screen channel, numbered from 1, so the reply holds a separate report for
    // each of them.
    for (int i = 1; i <= pck.screen_position; ++i) {
        nsJvio::put(0x25);
        nsJvio::put(static_cast<uint8_t>(i));
    }
    if (pck.general_sw != 0) {
        nsJvio::put(0x26);
        nsJvio::put(static_cast<uint8_t>((pck.general_sw + 7) / 8));
    }
    if (pck.hopper != 0) {
        // All channels are read first and adjusted afterwards; ParseHoppers makes the same two
        // passes.
        for (int ch = 1; ch <= pck.hopper; ++ch) {
            nsJvio::put(0x2E);
            nsJvio::put(static_cast<uint8_t>(ch));
        }
        for (int ch = 0; ch < pck.hopper && ch < 8; ++ch) {
            j8jvio_hopper& h = r.hopper[ch];
            AppendAdjustment(h.mode, h.retry, h.cid, h.inc, h.dec, h.hopper, HOPPER_MAX, ch + 1, 0x31, 0x36);
        }
    }
    if (pck.g_out != 0) {
        // Outputs are packed eight to a byte, so the highest count j8JvioSetFuncIo accepts, 240,
        // fills exactly the 30 bytes of gout.
        const int bytes = (pck.g_out + 7) / 8;
        nsJvio::put(0x32);
        nsJvio::put(static_cast<uint8_t>(bytes));
        for (int i = 0; i < bytes && i < 30; ++i) {
            nsJvio::put(r.gout[i]);
        }
    }
    if (pck.analogue_out != 0) {
        nsJvio::put(0x33);
        nsJvio::put(pck.analogue_out);
        for (int ch = 0; ch < pck.analogue_out && ch < 8; ++ch) {
            nsJvio::put(static_cast<uint8_t>(r.adout[ch] >> 8));
            nsJvio::put(static_cast<uint8_t>(r.adout[ch]));
        }
    }
    if (pck.character_out != 0 && r.character_count > 0) {
        nsJvio::put(0x34);
        nsJvio::put(static_cast<uint8_t>(r.character_count));
        for (int i = 0; i < r.character_count && i < static_cast<int>(sizeof(r.character_text)); ++i) {
            nsJvio::put(static_cast<uint8_t>(r.character_text[i]));
        }
    }
    if (pck.sys != 0) {
        nsJvio::put(0x70);
        nsJvio::put(0x03);
    }
}

// Fills switch words from `count` bytes: two to a word, the first byte high.
bool TakeSwitchBytes(nsJvio::stReply& reply, uint16_t* words, int wordCount, int count)
{
    for (int i = 0; i < count; ++i) {
        uint8_t byte = 0;
        if (!reply.take(byte)) {
            return false;
        }
        const int word = i / 2;
        // Bytes beyond the last word are still taken from the reply, so the next answer is found
        // at the right place.
        if (word >= wordCount) {
            continue;
        }
        if (i % 2 == 0) {
            // The first byte sets the whole word and so clears the old low half. Bytes 0x12, 0x34,
            // 0x56 give 0x1234 and 0x5600.
            words[word] = static_cast<uint16_t>(byte << 8);
        } else {
            words[word] = static_cast<uint16_t>(words[word] | byte);
        }
    }
    return true;
}

// After a counter was read: settles the adjustment that was under way.
template <class tCounter, class tExpected>
void SettleAdjustment(int& mode, int& retry, tExpected cid, uint16_t& inc, uint16_t& dec, tCounter counter)
{
    switch (mode) {
    // The board accepted the adjustment in an earlier reply, so the request is done and the slot
    // is free for the next one.
    case 5: inc = 0; mode = 0; break;
    case 6: dec = 0; mode = 0; break;
    case 7:
    case 8: {
        uint16_t& request = mode == 7 ? inc : dec;
        // The outcome was unknown. If the counter already shows the expected value, the adjustment
        // did arrive, and sending it again would count it twice.
        if (static_cast<long>(counter) == static_cast<long>(cid)) {
            request = 0;
            mode = 0;
        } else if (++retry <= ADJUST_RETRY_MAX) {
            mode = mode == 7 ? 1 : 2;
        } else {
            request = 0;
            mode = 0;
        }
        break;
    }
    default: break;
    }
}

// One report byte for an adjustment that went out with this request.
int TakeAdjustmentReport(nsJvio::stReply& reply, int& mode)
{
    // Without an adjustment in this request the reply holds no report for it, and taking a byte
    // would eat into the next answer.
    if (mode != 3 && mode != 4) {
        return 1;
    }
    const int report = nsJvio::takeReport(reply);
    if (report < 0) {
        // A bad report leaves the outcome open; the next counter reading decides between done and
        // another try.
        mode = mode == 3 ? 7 : 8;
        return report;
    }
    mode = mode == 3 ? 5 : 6;
    return 1;
}

int ParseCoins(nsJvio::stReply& reply, j8jvio_node_data& r)
{
    // All slots in the reply are read to keep the position, but no more than four are stored, the
    // number the record has.
    const int slots = Min(r.pck.coin, 4);
    for (int slot = 0; slot < r.pck.coin; ++slot) {
        uint8_t first = 0;
        uint8_t second = 0;
        if (!reply.take(first) || !reply.take(second)) {
            return J8JVIO_ERR_RX_COUNT;
        }
        if (slot >= slots) {
            continue;
        }
        j8jvio_coin& c = r.coin[slot];
        // The first byte holds the status in its upper two bits and the counter's high part below:
        // 0x41, 0x05 gives status 1 and 1 * 256 + 5 = 261 coins.
        c.status = static_cast<uint8_t>(first >> 6);
        c.coin = static_cast<uint16_t>((first & 0x3F) * 256 + second);
        SettleAdjustment(c.mode, c.retry, c.cid, c.inc, c.dec, c.coin);
    }
    // A second pass, because the adjustment reports stand behind the counters of all slots. When
    // one fails, the later slots stay in mode 3 or 4, and AppendAdjustment treats those as unknown
    // next time.
    for (int slot = 0; slot < slots; ++slot) {
        const int result = TakeAdjustmentReport(reply, r.coin[slot].mode);
        if (result < 0) {
            return result;
        }
    }
    return 1;
}

int ParseHoppers(nsJvio::stReply& reply, j8jvio_node_data& r)
{
    const int channels = Min(r.pck.hopper, 8);
    for (int ch = 0; ch < r.pck.hopper; ++ch) {
        // Each hopper channel was a command of its own and so has its own report, whereas the coin
        // slots share one taken by ParseReply.
        const int result = nsJvio::takeReport(reply);
        if (result < 0) {
            return result;
        }
        uint8_t bytes[4];
        for (uint8_t& byte : bytes) {
            if (!reply.take(byte)) {
                return J8JVIO_ERR_RX_COUNT;
            }
        }
        if (ch >= channels) {
            continue;
        }
        j8jvio_hopper& h = r.hopper[ch];
        h.status = bytes[0];
        // Three bytes, highest first: 0x01, 0x00, 0x02 gives 65538.
        h.hopper = bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        SettleAdjustment(h.mode, h.retry, h.cid, h.inc, h.dec, h.hopper);
    }
    for (int ch = 0; ch < channels; ++ch) {
        const int result = TakeAdjustmentReport(reply, r.hopper[ch].mode);
        if (result < 0) {
            return result;
        }
    }
    return 1;
}

int TakeWords(nsJvio::stReply& reply, uint16_t* words, int count, int capacity)
{
    for (int i = 0; i < count; ++i) {
        uint16_t value = 0;
        if (!reply.take16(value)) {
            return J8JVIO_ERR_RX_COUNT;
        }
        // Words past the capacity are consumed but not stored, so the reading position stays
        // right.
        if (i < capacity) {
            words[i] = value;
        }
    }
    return 1;
}

// The answers to one request, in the order of its commands.
int ParseReply(nsJvio::stReply& reply, j8jvio_node_data& r)
{
    const j8jvio_pck& pck = r.pck;
    int result = 1;
    // Leaves the report's value in result, so a failed check can hand the error straight back to
    // the caller.
    auto report = [&]() { return (result = nsJvio::takeReport(reply)) > 0; };
    if (pck.player != 0 && pck.button != 0) {
        if (!report()) {
            return result;
        }
        const int bytes = (pck.button + 7) / 8;
        // One byte shared by all players stands ahead of their switch bytes.
        if (!reply.take(r.testsw)) {
            return J8JVIO_ERR_RX_COUNT;
        }
        for (int p = 0; p < pck.player; ++p) {
            // Takes the bytes of players beyond the fourth, which have no place in the record.
            uint16_t scratch[4];
            if (!TakeSwitchBytes(reply, p < 4 ? r.sw[p] : scratch, 4, bytes)) {
                return J8JVIO_ERR_RX_COUNT;
            }
        }
    }
    if (pck.coin != 0) {
        if (!report()) {
            return result;
        }
        if ((result = ParseCoins(reply, r)) < 0) {
            return result;
        }
    }
    if (pck.analogue_in != 0) {
        if (!report() || (result = TakeWords(reply, r.analogue_in, pck.analogue_in, 16)) < 0) {
            return result;
        }
    }
    if (pck.rotary != 0) {
        uint16_t rotary[8] = {};
        if (!report() || (result = TakeWords(reply, rotary, pck.rotary, 8)) < 0) {
            return result;
        }
        for (int i = 0; i < Min(pck.rotary, 8); ++i) {
            // Rotary values arrive as unsigned words and are meant signed here: 0xFFFF becomes -1.
            r.rotary[i] = static_cast<int16_t>(rotary[i]);
        }
    }
    if (pck.key != 0) {
        if (!report()) {
            return result;
        }
        if (!reply.take(r.key)) {
            return J8JVIO_ERR_RX_COUNT;
        }
    }
    for (int i = 0; i < pck.screen_position; ++i) {
        uint16_t xy[2] = {};
        if (!report() || (result = TakeWords(reply, xy, 2, 2)) < 0) {
            return result;
        }
        (i == 0 ? r.screen_x1 : r.screen_x2) = xy[0];
        (i == 0 ? r.screen_y1 : r.screen_y2) = xy[1];
    }
    if (pck.general_sw != 0) {
        if (!report()) {
            return result;
        }
        if (!TakeSwitchBytes(reply, r.gsw, 8, (pck.general_sw + 7) / 8)) {
            return J8JVIO_ERR_RX_COUNT;
        }
    }
    if (pck.hopper != 0 && (result = ParseHoppers(reply, r)) < 0) {
        return result;
    }
    if (pck.g_out != 0 && !report()) {
        return result;
    }
    if (pck.analogue_out != 0 && !report()) {
        return result;
    }
    // Has to be the same test as in AppendRequest, so the count must stay as it was until the
    // reply is parsed.
    if (pck.character_out != 0 && r.character_count > 0) {
        if (!report()) {
            return result;
        }
        // Clearing the count makes the text go out once. In mode 1 it is kept and sent again with
        // the next request.
        if (r.character_mode != 1) {
            r.character_count = 0;
        }
    }
    if (pck.sys != 0) {
        if (!report()) {
            return result;
        }
        if (!reply.take(r.dipsw)) {
            return J8JVIO_ERR_RX_COUNT;
        }
    }
    return 1;
}

// A press counts once it has lasted six calls, which filters out contact bounce; a release before
// that returns to the idle state with nothing counted. All times are in calls, so the function
// needs a steady rate.
void StepServiceSwitch(j8jvio_node_data& r)
{
    j8jvio_service& s = r.service[0];
    const bool pressed = (r.sw[0][0] & SERVICE_BIT) != 0;
    switch (s.mode) {
    case 0:
        if (pressed) {
            s.timer = 1;
            s.mode = 1;
        }
        break;
    case 1:
        if (pressed) {
            s.timer += 1;
            // Tested for equality so that a held switch adds a single service count, however long
            // it stays down.
            if (s.timer == 6) {
                s.service += 1;
            }
            // The 601st pressed call treats the switch as stuck. The one count given at the sixth
            // call stays.
            if (s.timer > 600) {
                s.timer = 0;
                s.mode = 3;
            }
        } else if (s.timer > 5) {
            s.timer = 0;
            s.mode = 2;
        } else {
            s.mode = 0;
        }
        break;
    case 2:
        if (pressed) {
            // Pressing again restarts the wait, so the switch must be open for four calls in a row
            // before a new press can count.
            s.timer = 0;
        } else if (++s.timer > 3) {
            s.mode = 0;
        }
        break;
    case 3:
        sm_service_error = true;
        if (pressed) {
            s.timer = 0;
        } else if (++s.timer > 59) {
            s.mode = 0;
        }
        break;
    default: s.mode = 0; break;
    }
}

void ApplyServiceRequests(j8jvio_service& s)
{
    if (s.inc != 0) {
        // The sum is held at 16383, and a take-off stops at 0, so the count cannot wrap. An add
        // and a take-off waiting together are applied in that order.
        s.service = static_cast<uint16_t>(Min(s.service + s.inc, COIN_MAX));
        s.inc = 0;
    }
    if (s.dec != 0) {
        s.service = static_cast<uint16_t>(s.dec > s.service ? 0 : s.service - s.dec);
        s.dec = 0;
    }
}

// adout and gout are left out on purpose: they flow from the game to the board, and TakeInputs
// keeps the game's own values anyway.
void CopyInputs(const j8jvio_node_data& from, j8jvio_node& to)
{
    to.testsw = from.testsw;
    to.dipsw = from.dipsw;
    to.key = from.key;
    std::memcpy(to.sw, from.sw, sizeof(to.sw));
    std::memcpy(to.coin, from.coin, sizeof(to.coin));
    std::memcpy(to.service, from.service, sizeof(to.service));
    std::memcpy(to.analogue_in, from.analogue_in, sizeof(to.analogue_in));
    std::memcpy(to.gsw, from.gsw, sizeof(to.gsw));
}

// Counts a TEST press of board 1 into the latch and keeps it in `testsw` while latched.
void LatchTestSwitch()
{
    if ((j8jvio_data[1].testsw & TEST_BIT) != 0) {
        sm_test_sw = true;
    }
    // Puts the bit back after the switch is released, since each switch reply overwrites testsw. A
    // short press therefore stays visible until the latch is cleared.
    if (sm_test_sw) {
        j8jvio_data[1].testsw |= TEST_BIT;
    }
}

// The board's inputs of a published record; the game's own outputs stay.
void TakeInputs(const j8jvio_node& from, j8jvio_node& to)
{
    // Works on a copy so that the game's outputs are in place before the record is replaced as a
    // whole.
    j8jvio_node taken = from;
    std::memcpy(taken.adout, to.adout, sizeof(taken.adout));
    std::memcpy(taken.gout, to.gout, sizeof(taken.gout));
    to = taken;
}

// Gives 0 for a node outside the array because callers evaluate it as an argument, before
// CheckBoard has seen the number.
int PckCoin(int node) { return node >= 0 && node < J8JVIO_NODE_MAX ? j8jvio_data[node].pck.coin : 0; }
int PckHopper(int node) { return node >= 0 && node < J8JVIO_NODE_MAX ? j8jvio_data[node].pck.hopper : 0; }

int CheckCounterCommand(int node, int channel, int count)
{
    const int result = CheckBoard(node);
    if (result < 0) {
        return result;
    }
    // Channels are numbered from 1 up to the count enabled in pck, so a function that was not
    // switched on refuses all of them.
    if (channel < 1 || channel > count) {
        return J8JVIO_ERR_FUNCTION;
    }
    return 1;
}

int SendCounterCommand(int node, uint8_t command, int channel, int n, int count)
{
    const int result = CheckCounterCommand(node, channel, count);
    if (result < 0) {
        return result;
    }
    nsJvio::beginFrame(node, node);
    PutAdjustment(command, channel, n);
    return nsJvio::sendFrame();
}

int AckSimple()
{
    nsJvio::stReply reply;
    const int result = nsJvio::receiveSimpleReply(reply);
    return result < 0 ? result : 1;
}

}  // namespace

namespace nsJvio {

// Publishes empty inputs with the coin slots marked as unread, so the game's next j8JvioTakeInputs
// does not get data from before the reset.
void resetExchange()
{
    std::memset(l_inputs.back().node, 0, sizeof(l_inputs.back().node));
    for (j8jvio_node& node : l_inputs.back().node) {
        for (j8jvio_coin& slot : node.coin) {
            slot.status = J8JVIO_COIN_UNREAD;
        }
    }
    l_inputs.publish();
}

}  // namespace nsJvio

extern "C" {

int j8JvioSetFuncIo(int node, int letter, int count)
{
    const int check = CheckBoard(node);
    if (check < 0) {
        return check;
    }
    if (count < 0) {
        return J8JVIO_ERR_NO_FUNCTION;
    }
    j8jvio_node_data& record = j8jvio_data[node];
    int offered = 0;
    int limit = 0;
    if (!FunctionOf(record, letter, offered, limit)) {
        return J8JVIO_ERR_UNDEFINED_FUNCTION;
    }
    if (offered == 0) {
        return J8JVIO_ERR_NO_FUNCTION;
    }
    // A count above the letter's limit is an error, while one above the board's offer is cut: with
    // two coin slots, asking for 4 returns 2 and asking for 5 fails.
    if (count > limit) {
        return J8JVIO_ERR_FUNCTION;
    }
    const bool onOff = letter == 'K' || letter == 'T';
    const int value = onOff ? (count != 0 ? 1 : 0) : Min(offered, count);
    StorePck(record.pck, letter, value);
    return value;
}

int j8JvioSetFuncIoUnique(int node, int letter, int on)
{
    const int check = CheckBoard(node);
    if (check < 0) {
        return check;
    }
    if (letter != 'D') {
        return J8JVIO_ERR_UNDEFINED_FUNCTION;
    }
    j8jvio_node_data& record = j8jvio_data[node];
    // This flag comes from the model table in the connection code, so the DIP-switch read is
    // available for boards identified there.
    if (record.function.sys == 0) {
        return J8JVIO_ERR_NO_FUNCTION;
    }
    record.pck.sys = on > 0 ? 1 : 0;
    return record.pck.sys;
}

int j8JvioTxVsync(int node)
{
    // The reconnection advances from here, one step per call. The check that follows it sees a
    // reconnection started in this very call and keeps the request off the line.
    if (j8jvio_info.reconnect_enable) {
        j8JvioReconnection();
    }
    if (j8jvio_info.reconnect_active) {
        return J8JVIO_ERR_RECONNECTING;
    }
    const int check = CheckBoard(node);
    if (check < 0) {
        return check;
    }
    nsJvio::beginFrame(node, node);
    AppendRequest(j8jvio_data[node]);
    const int result = nsJvio::sendFrame();
    if (result == J8JVIO_ERR_OVERFLOW) {
        return result;
    }
    j8jvio_data[0].ct += 1;
    return j8jvio_info.tx_ix;
}

int j8JvioAckTxVsync(void)
{
    if (j8jvio_info.node_n == 0) {
        return J8JVIO_ERR_NOT_CONNECTED;
    }
    if (j8jvio_info.reconnect_active) {
        return J8JVIO_ERR_RECONNECTING;
    }
    j8jvio_node_data* record = nsJvio::nodeRecord(j8jvio_info.trx_node);
    if (record == nullptr) {
        return J8JVIO_ERR_NODE;
    }
    nsJvio::stReply reply;
    const int length = nsJvio::receiveReply(reply);
    // Errors from -1 down to J8JVIO_ERR_RX_STEP count against the board: at 64 it is reported as
    // not linked, at 192 the chain is reset. Any other outcome sets ct back to 0, even if the
    // reply is then refused.
    if (length < 0 && length >= J8JVIO_ERR_RX_STEP) {
        record->ct += 1;
        return length;
    }
    record->ct = 0;
    if (length < 0) {
        return length;
    }
    // Values are stored while parsing, so after an error the record holds new data up to the
    // failing answer and older data behind it.
    const int result = ParseReply(reply, *record);
    if (result < 0) {
        return result;
    }
    LatchTestSwitch();
    return 1;
}

int j8JvioService(void)
{
    for (int n = 1; n <= j8jvio_info.node_n && n < J8JVIO_NODE_MAX; ++n) {
        sm_service_error = false;
        StepServiceSwitch(j8jvio_data[n]);
        ApplyServiceRequests(j8jvio_data[n].service[0]);
    }
    return 1;
}

int j8JvioService2(void)
{
    // Covers replies that stored testsw but failed further on, where j8JvioAckTxVsync returned
    // before latching.
    if (sm_test_sw) {
        j8jvio_data[1].testsw |= TEST_BIT;
    }
    // The result is not needed: without a new frame from the game, front still holds the last
    // outputs, and those are applied again.
    l_outputs.fetch();
    const stGameOutputs& outputs = l_outputs.front();
    stGameInputs& inputs = l_inputs.back();
    for (int n = 0; n < J8JVIO_NODE_MAX; ++n) {
        CopyInputs(j8jvio_data[n], inputs.node[n]);
        std::memcpy(j8jvio_data[n].adout, outputs.adout[n], sizeof(j8jvio_data[n].adout));
        std::memcpy(j8jvio_data[n].gout, outputs.gout[n], sizeof(j8jvio_data[n].gout));
    }
    l_inputs.publish();
    return 1;
}

void j8JvioPublishOutputs(void)
{
    // Written in full for all records, because the back buffer may still hold an older frame.
    stGameOutputs& outputs = l_outputs.back();
    for (int n = 0; n < J8JVIO_NODE_MAX; ++n) {
        std::memcpy(outputs.adout[n], j8jvio[n].adout, sizeof(outputs.adout[n]));
        std::memcpy(outputs.gout[n], j8jvio[n].gout, sizeof(outputs.gout[n]));
    }
    l_outputs.publish();
}

int j8JvioTakeInputs(void)
{
    // With nothing new published, j8jvio keeps its last inputs and the caller gets 0.
    if (!l_inputs.fetch()) {
        return 0;
    }
    for (int n = 0; n < J8JVIO_NODE_MAX; ++n) {
        TakeInputs(l_inputs.front().node[n], j8jvio[n]);
    }
    return 1;
}

void j8JvioClearTestSwitch(void)
{
    j8JvioPublishOutputs();
    // Takes what was published while the latch was set, so that those inputs are not left waiting
    // for a later call after the latch is gone.
    j8JvioTakeInputs();
    sm_test_sw = false;
}

int j8JvioGetServiceError(void) { return sm_service_error ? 1 : 0; }

int j8JvioTxCoin(int node)
{
    const int check = CheckBoard(node);
    if (check < 0) {
        return check;
    }
    if (j8jvio_data[node].pck.coin == 0) {
        return J8JVIO_ERR_FUNCTION;
    }
    nsJvio::beginFrame(node, node);
    nsJvio::put(0x21);
    nsJvio::put(j8jvio_data[node].pck.coin);
    return nsJvio::sendFrame();
}

int j8JvioAckTxCoin(void)
{
    nsJvio::stReply reply;
    int result = nsJvio::receiveSimpleReply(reply);
    j8jvio_node_data* record = nsJvio::nodeRecord(j8jvio_info.trx_node);
    if (result < 0 || record == nullptr) {
        return result < 0 ? result : J8JVIO_ERR_NODE;
    }
    // Stores status and counter but does not settle adjustments; those are left to the replies of
    // the per-tick exchange.
    for (int slot = 0; slot < Min(record->pck.coin, 4); ++slot) {
        uint8_t first = 0;
        uint8_t second = 0;
        if (!reply.take(first) || !reply.take(second)) {
            return J8JVIO_ERR_RX_COUNT;
        }
        record->coin[slot].status = static_cast<uint8_t>(first >> 6);
        record->coin[slot].coin = static_cast<uint16_t>((first & 0x3F) * 256 + second);
    }
    return 1;
}

int j8JvioTxHopper(int node, int ch)
{
    const int check = CheckCounterCommand(node, ch, PckHopper(node));
    if (check < 0) {
        return check;
    }
    nsJvio::beginFrame(node, node);
    // The answer does not name its channel, so j8JvioAckTxHopper learns from here which counter to
    // fill. One hopper read must be answered before the next is sent.
    j8jvio_info.trx_channel = static_cast<uint8_t>(ch);
    nsJvio::put(0x2E);
    nsJvio::put(static_cast<uint8_t>(ch));
    return nsJvio::sendFrame();
}

int j8JvioAckTxHopper(void)
{
    nsJvio::stReply reply;
    const int result = nsJvio::receiveSimpleReply(reply);
    j8jvio_node_data* record = nsJvio::nodeRecord(j8jvio_info.trx_node);
    if (result < 0 || record == nullptr) {
        return result < 0 ? result : J8JVIO_ERR_NODE;
    }
    const int ch = j8jvio_info.trx_channel;
    uint8_t bytes[4];
    for (uint8_t& byte : bytes) {
        if (!reply.take(byte)) {
            return J8JVIO_ERR_RX_COUNT;
        }
    }
    if (ch < 1 || ch > 8) {
        return J8JVIO_ERR_FUNCTION;
    }
    record->hopper[ch - 1].status = bytes[0];
    record->hopper[ch - 1].hopper = bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    return 1;
}

// These direct commands use the same codes as the per-tick adjustments but bypass their modes, inc
// and dec.
int j8JvioTxIncCoin(int node, int slot, int n) { return SendCounterCommand(node, 0x35, slot, n, PckCoin(node)); }
int j8JvioAckTxIncCoin(void) { return AckSimple(); }
int j8JvioTxDecCoin(int node, int slot, int n) { return SendCounterCommand(node, 0x30, slot, n, PckCoin(node)); }
int j8JvioAckTxDecCoin(void) { return AckSimple(); }
int j8JvioTxIncHopper(int node, int ch, int n) { return SendCounterCommand(node, 0x31, ch, n, PckHopper(node)); }
int j8JvioAckTxIncHopper(void) { return AckSimple(); }
int j8JvioTxDecHopper(int node, int ch, int n) { return SendCounterCommand(node, 0x36, ch, n, PckHopper(node)); }
int j8JvioAckTxDecHopper(void) { return AckSimple(); }

// Blocks while it talks to the board. Kind 'H' picks a hopper channel and anything else a coin
// slot; a direction of 1 or more adds, others take off.
int j8JvioDecCoin(int node, int kind, int slot, int direction, int n)
{
    const bool hopper = kind == 'H';
    const int check = CheckCounterCommand(node, slot, hopper ? PckHopper(node) : PckCoin(node));
    if (check < 0) {
        return check;
    }
    auto readCounter = [&]() -> int {
        const int sent = hopper ? j8JvioTxHopper(node, slot) : j8JvioTxCoin(node);
        if (sent < 0) {
            return sent;
        }
        return hopper ? j8JvioAckTxHopper() : j8JvioAckTxCoin();
    };
    auto counter = [&]() -> long {
        return hopper ? j8jvio_data[node].hopper[slot - 1].hopper : j8jvio_data[node].coin[slot - 1].coin;
    };
    int result = readCounter();
    if (result < 0) {
        return result;
    }
    // Fixed once from the first reading and reused for all attempts: 10 coins less 3 must read 7.
    // A result outside the counter's range is refused before anything is sent.
    const long expected = direction >= 1 ? counter() + n : counter() - n;
    if (expected < 0 || expected > (hopper ? HOPPER_MAX : COIN_MAX)) {
        return hopper ? J8JVIO_ERR_DEC_HOPPER : J8JVIO_ERR_DEC_COIN;
    }
    const bool add = direction >= 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        result = hopper ? (add ? j8JvioTxIncHopper(node, slot, n) : j8JvioTxDecHopper(node, slot, n))
                        : (add ? j8JvioTxIncCoin(node, slot, n) : j8JvioTxDecCoin(node, slot, n));
        if (result >= 0) {
            result = AckSimple();
        }
        const int read = readCounter();
        if (read < 0) {
            result = read;
            continue;
        }
        // The counter read back decides, not the report: an adjustment whose answer was lost still
        // succeeds if the value is right.
        if (counter() == expected) {
            return 1;
        }
        // An error from the command itself is kept; the general one is used where the board
        // accepted it but the counter disagrees. After three attempts the last error is returned.
        if (result >= 0) {
            result = hopper ? J8JVIO_ERR_DEC_HOPPER : J8JVIO_ERR_DEC_COIN;
        }
    }
    return result;
}

}  // extern "C"
