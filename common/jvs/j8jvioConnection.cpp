// The commands that set the chain up, the connection sequence run at boot and the
// reconnection sequence that repeats it while the game runs.

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/jvs/j8jvioInternal.h"

namespace {

// Runs two step machines over the same board records: a call of j8JvioConnection or
// j8JvioReconnection does one step and leaves the next one in con_mode or rc_mode. Both reset the
// chain, hand out addresses and then read from the boards. A Tx function sends a frame, and its
// Ack function, called in a later step, takes the answer; the reading ones store it in the record
// that trx_node names. Identification sets the flags that later decide which boards get the master
// ID and PL commands. The two machines share node_ix and the count in record 0, so they must not
// be interleaved.
struct stIoIdEntry {
    const char* name;
    uint8_t sys;
    uint8_t pl;
};

// The maker's board models: every one answers the DIP-switch read; most take "PL".
const stIoIdEntry tbl_io_id[] = {
    {"IOB-100", 1, 1},  {"IOB-110", 1, 1},  {"IOB-120", 1, 1},  {"IOB-130", 1, 0},
    {"IOB-140", 1, 1},  {"IOB-150", 1, 1},  {"IOB-160", 1, 0},  {"IOB-200", 1, 1},
    {"IOB-210", 1, 1},  {"IOB-220", 1, 0},  {"IOB-230", 1, 1},  {"IOB-300", 1, 1},
    {"IOB-310", 1, 0},  {"IOB-320", 1, 1},  {"IOB-400", 1, 1},  {"IOB-410", 1, 0},
    {"IOB-500L", 1, 1}, {";", 0, 0},
};

// Ten characters, which is the length ApplyUniqueFlags compares: an ID text has to start with
// them, and what follows does not matter.
const char* const MAKER = "tavex ltd.";
const char* const LED_MODEL = "IOB-500L";
const char* const MEMORY_CARD_KEYWORD = "CARDSLOT";

constexpr int CONNECTION_END = 17;
constexpr int DELIVERY_ATTEMPTS = 8;
// A board triggers a reconnection once its ct reaches this value, while j8JvioGetConnectionInfo
// reports it as not linked from 64 on.
constexpr int RECONNECT_MISSED_MAX = 192;

// The ID text a board was linked with, copied in step 8 because j8JvioAckTxIoId overwrites the
// record before step 9 can compare.
char reconnection_id[J8JVIO_ID_SIZE];

// Formats may hold no, one or two %d, since snprintf ignores surplus arguments. Text that does not
// fit is cut and still terminated, and a null or empty buffer turns the reporting off.
void Progress(char* buffer, int size, const char* format, int value, int second = 0)
{
    if (buffer != nullptr && size > 0) {
        std::snprintf(buffer, static_cast<size_t>(size), format, value, second);
    }
}

void ClearProgress(char* buffer, int size)
{
    if (buffer != nullptr && size > 0) {
        buffer[0] = '\0';
    }
}

// Record 0 stands for no board, so its ct is free to time the waits of both sequences.
// j8JvioTxVsync adds to it as well, so a wait has to begin by setting it to zero.
int& StepCounter() { return j8jvio_data[0].ct; }

// Counts one step; true once `steps` steps have been counted.
bool CountTo(int steps)
{
    // Reaching the limit does not clear the count: from zero, CountTo(3) is false twice and true
    // on the third call, and it stays true until somebody sets the count back.
    StepCounter() += 1;
    return StepCounter() >= steps;
}

// Moves the connection to `mode` and starts its step count again.
void ConnectionTo(int mode)
{
    j8jvio_info.con_mode = mode;
    StepCounter() = 0;
}

// A node number the sequences may hand out next: there is a record for it.
bool NodeIndexHasRecord() { return j8jvio_info.node_ix < J8JVIO_NODE_MAX; }

bool BoardLinkedWell(int n)
{
    // The flag comes from an answered address command and status 2 from MarkLinked, so a board
    // that was addressed in a sequence that did not finish is not good yet.
    const j8jvio_node_data& record = j8jvio_data[n];
    return record.flag != 0 && record.status == 2 && record.ct < RECONNECT_MISSED_MAX;
}

void MarkLinked()
{
    // Status 1 in record 0 tells j8JvioGetConnectionInfo that a sequence has run to its end; until
    // then it returns 0.
    j8jvio_data[0].status = 1;
    for (int n = 1; n < J8JVIO_NODE_MAX; ++n) {
        if (j8jvio_data[n].flag != 0) {
            j8jvio_data[n].status = 2;
        }
    }
}

int SendToNode(int n, uint8_t command)
{
    nsJvio::beginFrame(n, n);
    nsJvio::put(command);
    return nsJvio::sendFrame();
}

// Reads the answer of one node of the reading phase (revision, identification,
// functions): good moves on to the next node or, past the last, to `done`.
void ReadPhaseAnswer(char* buffer, int size, int result, const char* ok, const char* ng, int again, int done)
{
    j8jvio_state& s = j8jvio_info;
    if (result < 0) {
        Progress(buffer, size, ng, s.node_ix, result);
        ConnectionTo(7);
        return;
    }
    Progress(buffer, size, ok, s.node_ix, result);
    s.node_ix += 1;
    // With two boards, the answer of board 1 makes node_ix 2 and repeats the command; the answer
    // of board 2 makes it 3, which is past node_n, so the next command starts again at board 1.
    if (s.node_ix > s.node_n) {
        s.node_ix = 1;
        s.con_mode = done;
    } else {
        s.con_mode = again;
    }
}

// Delivers a command to every board that takes it, with up to 8 attempts each.
template <class tSend, class tAck>
void DeliverToAll(bool (*takes)(int, unsigned), unsigned marker, tSend send, tAck ack)
{
    // This blocks the caller: each attempt waits for a vsync, so a silent board costs eight of
    // them. A board that fails all its attempts is passed over without any sign to the caller.
    for (int n = 1; n <= j8jvio_info.node_n; ++n) {
        if (!takes(n, marker)) {
            continue;
        }
        for (int attempt = 0; attempt < DELIVERY_ATTEMPTS; ++attempt) {
            send(n);
            const int result = ack();
            j8JvioWaitVsync();
            if (result > 0) {
                break;
            }
        }
    }
}

// The unnamed argument is there to give this the signature DeliverToAll expects. The gate value is
// stored as a signed number, hence the cast back to unsigned before comparing.
bool TakesMasterId(int n, unsigned)
{
    return j8jvio_data[n].function.tavex != 0 || static_cast<unsigned>(j8jvio_data[n].master_id_get) == J8JVIO_MASTER_ID_GATE;
}

bool TakesPl(int n, unsigned force) { return j8jvio_data[n].function.pl != 0 || force == J8JVIO_PL_FORCE; }

int SendMasterId(int n)
{
    nsJvio::beginFrame(n, n);
    nsJvio::put(0x15);
    // The text comes from record 0, where j8JvioTxMasterId put it, and is cut at 100 characters.
    // The zero byte after the loop ends it on the wire in either case.
    for (int i = 0; i < 100 && j8jvio_data[0].id[i] != '\0'; ++i) {
        nsJvio::put(static_cast<uint8_t>(j8jvio_data[0].id[i]));
    }
    nsJvio::put(0x00);
    nsJvio::sendFrame();
    return 1;
}

int SendPl(int n, int a, int b)
{
    nsJvio::beginFrame(n, n);
    for (uint8_t byte : {uint8_t{0x70}, uint8_t{0x18}, uint8_t{'P'}, uint8_t{'L'}}) {
        nsJvio::put(byte);
    }
    nsJvio::put(static_cast<uint8_t>(a));
    nsJvio::put(static_cast<uint8_t>(b));
    nsJvio::sendFrame();
    return 1;
}

// Needs the ID text already stored in the record, because j8JvioGetIoId reads the fields back by
// node number. A board whose text does not start with the maker's keeps its flags untouched.
void ApplyUniqueFlags(j8jvio_node_data& record, int node)
{
    if (std::strncmp(record.id, MAKER, 10) != 0) {
        return;
    }
    record.function.tavex = 1;
    char field[100];
    j8JvioGetIoId(node, 'I', field);
    if (std::strcmp(field, LED_MODEL) == 0) {
        record.function.led = 1;
    }
    // Cleared before the search so that a model missing from the table ends with both at 0 and
    // does not keep values from an earlier read.
    record.function.sys = 0;
    record.function.pl = 0;
    // The table ends at the name ";". No model field can equal it, as j8JvioGetIoId splits the
    // text at that character.
    for (const stIoIdEntry* entry = tbl_io_id; entry->name[0] != ';'; ++entry) {
        if (std::strcmp(field, entry->name) == 0) {
            record.function.sys = entry->sys;
            record.function.pl = entry->pl;
            break;
        }
    }
    j8JvioGetIoId(node, 'D', field);
    if (std::strstr(field, MEMORY_CARD_KEYWORD) != nullptr) {
        record.function.memory_card = 2;
    }
}

// One entry is a function code and three parameters. Where allow is false, the fields that depend
// on the board's revisions are stored as 0 or left alone. Unknown codes are ignored, so they do
// not stop the rest of the list from being read.
void StoreFunction(j8jvio_function& f, bool allow, const uint8_t (&e)[4])
{
    switch (e[0]) {
    case 0x01: f.player = e[1]; f.button = e[2]; break;
    case 0x02: f.coin = e[1]; break;
    case 0x03: f.analogue_channel = e[1]; f.analogue_bit = allow ? e[2] : 0; break;
    case 0x04: f.rotary = e[1]; break;
    case 0x05: f.key = 1; break;
    case 0x06: f.screen_xbit = e[1]; f.screen_ybit = e[2]; f.screen_channel = e[3]; break;
    case 0x07:
        if (allow) {
            // The count is sent high byte first: 0x01 and 0x04 give 260.
            f.general_sw = static_cast<uint16_t>(e[1] * 256 + e[2]);
        }
        break;
    case 0x10: f.card = e[1]; break;
    case 0x11: f.hopper = e[1]; break;
    case 0x12: f.g_out = e[1]; break;
    case 0x13: f.analogue_out = e[1]; break;
    case 0x14: f.character_x = e[1]; f.character_y = e[2]; f.character_code = allow ? e[3] : 0; break;
    case 0x15: f.backup = 1; break;
    default: break;
    }
}

// Coin slots come first, card slots follow, and the total is held to four. With two coins and one
// card the kinds are 1, 1, 2, 0.
void SetSlotKinds(j8jvio_node_data& record)
{
    const int coins = record.function.coin < 4 ? record.function.coin : 4;
    int withCards = record.function.coin + record.function.card;
    if (withCards > 4) {
        withCards = 4;
    }
    for (int slot = 0; slot < 4; ++slot) {
        record.coin[slot].sinfo = slot < coins ? 1 : (slot < withCards ? 2 : 0);
    }
}

// Reconnection: back to the resets.
void RestartReconnection()
{
    // Step 2 counts to 120 from here, so an old count would shorten the wait before the reset. The
    // records are not cleared again, unlike in ReconnectionStart.
    StepCounter() = 0;
    j8jvio_info.node_ix = 1;
    j8jvio_info.rc_mode = 2;
}

// Clears flag, status and ct so that no board passes as linked on old values, but keeps node_n and
// the ID texts: the later steps compare the chain against them. The first reset goes out here, and
// step 3 sends the second.
void ReconnectionStart()
{
    for (j8jvio_node_data& record : j8jvio_data) {
        record.flag = 0;
        record.status = 0;
        record.ct = 0;
    }
    j8jvio_info.node_ix = 1;
    StepCounter() = 0;
    j8JvioTxReset(0);
    j8jvio_info.rc_mode = 3;
}

// Moves the reconnection to the next board or, past the last, to `done`.
void ReconnectionNextBoard(int again, int done)
{
    j8jvio_info.node_ix += 1;
    // Past the last board node_ix is left at node_n + 1, so a following step that walks the boards
    // has to set it to 1 itself, as steps 10 and 14 do.
    j8jvio_info.rc_mode = j8jvio_info.node_ix > j8jvio_info.node_n ? done : again;
}

void ReconnectionAfterAddress()
{
    j8jvio_state& s = j8jvio_info;
    if (!CountTo(3)) {
        return;
    }
    // A sense of 1 is taken to mean that another board waits for an address. When it ends, the
    // number addressed must equal the old one: with node_n 2, node_ix has to be 3. More or fewer
    // boards send the sequence back to the resets.
    if (j8JvioGetSense() == 1 && NodeIndexHasRecord()) {
        s.rc_mode = 5;
    } else if (s.node_ix == s.node_n + 1) {
        s.node_ix = 1;
        s.rc_mode = 8;
    } else {
        RestartReconnection();
    }
}

void ReconnectionCheckId()
{
    j8jvio_state& s = j8jvio_info;
    char* id = j8jvio_data[s.node_ix].id;
    // The answer must be read first, since that is what puts the new text into the record for the
    // comparison.
    if (j8JvioAckTxIoId() < 0 || std::strncmp(reconnection_id, id, J8JVIO_ID_SIZE) != 0) {
        // The record keeps the board it was linked with: its functions were read from
        // that board, so a board with another text must not pass on the next round.
        std::memcpy(id, reconnection_id, J8JVIO_ID_SIZE);
        RestartReconnection();
        return;
    }
    ReconnectionNextBoard(8, 10);
}

void ReconnectionCountBoards()
{
    j8jvio_state& s = j8jvio_info;
    int good = 0;
    for (int n = 1; n <= s.node_n && n < J8JVIO_NODE_MAX; ++n) {
        good += BoardLinkedWell(n) ? 1 : 0;
    }
    // One bad board is enough to reset the whole chain. Setting reconnect_active makes
    // j8JvioTxVsync and j8JvioAckTxVsync refuse work until step 18 clears it.
    if (good != s.node_n) {
        s.reconnect_active = true;
        s.rc_mode = 1;
    }
}

}  // namespace

extern "C" {

int j8JvioConnectionInit(void)
{
    j8jvio_info.con_mode = 0;
    j8jvio_info.node_ix = 1;
    j8jvio_info.ng_ct = 0;
    return 1;
}

int j8JvioTxReset(int clear)
{
    if (clear != 0) {
        JvioClr();
    }
    nsJvio::beginFrame(J8JVIO_BROADCAST, J8JVIO_BROADCAST);
    nsJvio::put(0xF0);
    nsJvio::put(0xD9);
    return nsJvio::sendFrame();
}

int j8JvioTxAddress(int n)
{
    // A board without an address can only be reached by broadcast, so the number it is to take
    // travels as the parameter, while n also goes to beginFrame as its second argument.
    nsJvio::beginFrame(J8JVIO_BROADCAST, n);
    nsJvio::put(0xF1);
    nsJvio::put(static_cast<uint8_t>(n));
    return nsJvio::sendFrame();
}

int j8JvioAckTxAddress(void)
{
    nsJvio::stReply reply;
    const int result = nsJvio::receiveSimpleReply(reply);
    if (result < 0) {
        return result;
    }
    j8jvio_node_data* record = nsJvio::nodeRecord(j8jvio_info.trx_node);
    if (record == nullptr) {
        return J8JVIO_ERR_NODE;
    }
    record->flag = 1;
    // Status 1 means addressed and no more; MarkLinked raises it to 2 when the sequence ends.
    record->status = 1;
    return 1;
}

// Three commands share one frame, so the answer carries a report byte ahead of each value. That is
// why j8JvioAckTxRevision takes report and value three times, in this order.
int j8JvioTxRevision(int n)
{
    nsJvio::beginFrame(n, n);
    nsJvio::put(0x11);
    nsJvio::put(0x12);
    nsJvio::put(0x13);
    return nsJvio::sendFrame();
}

int j8JvioAckTxRevision(void)
{
    nsJvio::stReply reply;
    int result = nsJvio::receiveReply(reply);
    if (result < 0) {
        return result;
    }
    j8jvio_node_data* record = nsJvio::nodeRecord(j8jvio_info.trx_node);
    if (record == nullptr) {
        return J8JVIO_ERR_NODE;
    }
    for (uint8_t* field : {&record->revision.command, &record->revision.jv, &record->revision.comm}) {
        result = nsJvio::takeReport(reply);
        if (result < 0) {
            return result;
        }
        if (!reply.take(*field)) {
            return J8JVIO_ERR_RX_COUNT;
        }
    }
    return 1;
}

int j8JvioTxIoId(int n) { return SendToNode(n, 0x10); }

int j8JvioAckTxIoId(void)
{
    nsJvio::stReply reply;
    const int result = nsJvio::receiveSimpleReply(reply);
    if (result < 0) {
        return result;
    }
    const int node = j8jvio_info.trx_node;
    j8jvio_node_data* record = nsJvio::nodeRecord(node);
    if (record == nullptr) {
        return J8JVIO_ERR_NODE;
    }
    int length = 0;
    uint8_t c = 0;
    // The length is tested first, so no byte is taken beyond the hundredth character. The clearing
    // after the loop removes the tail of a longer text stored earlier.
    while (length < 100 && reply.take(c) && c != 0) {
        record->id[length++] = static_cast<char>(c);
    }
    std::memset(record->id + length, 0, sizeof(record->id) - static_cast<size_t>(length));
    ApplyUniqueFlags(*record, node);
    return 1;
}

int j8JvioTxFunction(int n) { return SendToNode(n, 0x14); }

int j8JvioAckTxFunction(void)
{
    nsJvio::stReply reply;
    const int result = nsJvio::receiveSimpleReply(reply);
    if (result < 0) {
        return result;
    }
    j8jvio_node_data* record = nsJvio::nodeRecord(j8jvio_info.trx_node);
    if (record == nullptr) {
        return J8JVIO_ERR_NODE;
    }
    // Relies on the revisions already being in the record, which is why the connection reads them
    // before the functions.
    const bool allow = nsJvio::revisionsAllow(*record);
    // Entries are four bytes long. The list ends at a function code of 0 or when fewer than four
    // bytes remain, so the takes below have their bytes.
    while (reply.remaining() >= 4) {
        uint8_t entry[4];
        for (uint8_t& byte : entry) {
            reply.take(byte);
        }
        if (entry[0] == 0) {
            break;
        }
        StoreFunction(record->function, allow, entry);
    }
    // Done after the whole list, because the kinds depend on both the coin and the card count,
    // whichever entry came first.
    SetSlotKinds(*record);
    return 1;
}

int j8JvioTxMasterId(int n, const char* text)
{
    char* id = j8jvio_data[0].id;
    // The reconnection passes record 0's own text. Clearing it first would wipe what is to be
    // sent, so the copy is skipped then. Any other text is kept even when n is refused below, and
    // a later reconnection sends it.
    if (text != id) {
        std::memset(id, 0, J8JVIO_ID_SIZE);
        std::strncpy(id, text, 100);
    }
    if (n < 0 || n > j8jvio_info.node_n) {
        return J8JVIO_ERR_NODE;
    }
    if (n == 0) {
        DeliverToAll(TakesMasterId, 0, SendMasterId, j8JvioAckTxMasterId);
        return 1;
    }
    // The reconnection relies on this particular error to skip the wait for an answer that will
    // not come.
    if (!TakesMasterId(n, 0)) {
        return J8JVIO_ERR_NO_FUNCTION;
    }
    return SendMasterId(n);
}

int j8JvioAckTxMasterId(void)
{
    nsJvio::stReply reply;
    return nsJvio::receiveSimpleReply(reply);
}

// Sends nothing. It marks one board, or all of them for n = 0, so that TakesMasterId accepts
// boards without the maker's flag.
int j8JvioTxMasterIdOpenGate(int n)
{
    if (n < 0 || n > j8jvio_info.node_n) {
        return J8JVIO_ERR_NODE;
    }
    for (int node = 1; node <= j8jvio_info.node_n; ++node) {
        if (n == 0 || node == n) {
            j8jvio_data[node].master_id_get = static_cast<int32_t>(J8JVIO_MASTER_ID_GATE);
        }
    }
    return 1;
}

int j8JvioTxPl(int n, int a, int b, unsigned force)
{
    if (n < 0 || n > j8jvio_info.node_n) {
        return J8JVIO_ERR_NODE;
    }
    if (n == 0) {
        DeliverToAll(TakesPl, force, [a, b](int node) { return SendPl(node, a, b); }, j8JvioAckTxPl);
        return 1;
    }
    if (!TakesPl(n, force)) {
        return J8JVIO_ERR_NO_FUNCTION;
    }
    return SendPl(n, a, b);
}

int j8JvioAckTxPl(void)
{
    nsJvio::stReply reply;
    const int result = nsJvio::receiveSimpleReply(reply);
    if (result < 0) {
        return result;
    }
    // The byte has to be present in the answer, but its value is not examined.
    uint8_t started = 0;
    return reply.take(started) ? 1 : J8JVIO_ERR_RX_COUNT;
}

// The buffer needs room for 100 bytes: up to 99 characters and the terminator. An unknown node, an
// unknown kind or a missing field gives an empty string.
char* j8JvioGetIoId(int n, int kind, char* out)
{
    out[0] = '\0';
    const j8jvio_node_data* record = nsJvio::nodeRecord(n);
    if (record == nullptr) {
        return out;
    }
    const char* id = record->id;
    int field = 0;
    switch (kind) {
    case 'A':
    case 'a': {
        const size_t length = strnlen(id, 99);
        std::memcpy(out, id, length);
        out[length] = '\0';
        return out;
    }
    case 'M': case 'm': field = 0; break;
    case 'I': case 'i': field = 1; break;
    case 'V': case 'v': field = 2; break;
    case 'D': case 'd': field = 3; break;
    default: return out;
    }
    int i = 0;
    // Stops just behind the wanted separator, because i also advances past the one that was
    // counted. For "AB;CD;E" and kind 'I', i ends at 3 and "CD" is copied.
    for (int separators = 0; separators < field && i < 99; ++i) {
        if (id[i] == '\0') {
            return out;
        }
        if (id[i] == ';') {
            separators += 1;
        }
    }
    int length = 0;
    while (i < 99 && id[i] != '\0' && id[i] != ';') {
        out[length++] = id[i++];
    }
    out[length] = '\0';
    return out;
}

int j8JvioCheckRevisionError(void)
{
    for (int n = 1; n <= j8jvio_info.node_n && n < J8JVIO_NODE_MAX; ++n) {
        if (j8jvio_data[n].revision.command == 0x10 && j8jvio_data[n].revision.jv == 0x10) {
            return J8JVIO_ERR_REVISION;
        }
    }
    return 1;
}

int j8JvioGetConnectionInfo(int n)
{
    const j8jvio_state& s = j8jvio_info;
    // The order decides what the caller learns: a running reconnection hides everything else, 0
    // means no sequence has finished, and only then do the board count and the number n matter.
    if (s.rc_mode != 0) {
        return J8JVIO_ERR_RECONNECTING;
    }
    if (j8jvio_data[0].status == 0) {
        return 0;
    }
    if (s.node_n == 0) {
        return J8JVIO_ERR_NOT_CONNECTED;
    }
    if (n < 0 || n > s.node_n) {
        return J8JVIO_ERR_NODE;
    }
    for (int node = 1; node <= s.node_n; ++node) {
        if (n != 0 && node != n) {
            continue;
        }
        const j8jvio_node_data& record = j8jvio_data[node];
        if (record.flag == 0 || record.status != 2 || record.ct >= 64) {
            return J8JVIO_ERR_NOT_LINKED;
        }
    }
    return s.node_n;
}

// Call it repeatedly until it returns 0, which happens at the end of the sequence; one more call
// after that starts from the beginning. The waits are counted in calls, so their length depends on
// how often it is called.
int j8JvioConnection(char* buffer, int size)
{
    j8jvio_state& s = j8jvio_info;
    ClearProgress(buffer, size);
    switch (s.con_mode) {
    case 0:
        Progress(buffer, size, "Init\n", 0);
        s.node_n = 0;
        s.node_ix = 1;
        ConnectionTo(1);
        break;
    case 1:
        if (CountTo(30)) {
            Progress(buffer, size, "Tx Reset command 1s\n", 0);
            j8JvioTxReset(1);
            ConnectionTo(2);
        }
        break;
    case 2:
        if (CountTo(30)) {
            Progress(buffer, size, "Tx Reset command 2s\n", 0);
            j8JvioTxReset(0);
            ConnectionTo(3);
        }
        break;
    case 3:
        if (CountTo(40)) {
            ConnectionTo(4);
        }
        break;
    case 4:
        Progress(buffer, size, "Tx Address command %d\n", s.node_ix);
        j8JvioTxAddress(s.node_ix);
        s.con_mode = 5;
        break;
    case 5:
    {
        const int result = j8JvioAckTxAddress();
        if (result > 0) {
            Progress(buffer, size, "Rx Address command %d: OK %d\n", s.node_ix, result);
            s.node_ix += 1;
            ConnectionTo(6);
        } else {
            Progress(buffer, size, "Rx Address command %d: NG %d\n", s.node_ix, result);
            // A failed address at any position starts the numbering over, since the resets that
            // follow take the addresses away from boards that already had one.
            s.ng_ct += 1;
            s.node_ix = 1;
            ConnectionTo(7);
        }
        break;
    }
    case 6:
        if (CountTo(3)) {
            if (j8JvioGetSense() == 1 && NodeIndexHasRecord()) {
                s.con_mode = 4;
            } else {
                // After boards 1 and 2 have answered, node_ix is 3 and node_n becomes 2.
                s.node_n = static_cast<uint8_t>(s.node_ix - 1);
                s.con_mode = 10;
            }
        }
        break;
    case 7:
        // The resets after a failure are spaced 120 calls apart, against 30 in the first round.
        if (CountTo(120)) {
            Progress(buffer, size, "Tx Reset command 1\n", 0);
            j8JvioTxReset(1);
            ConnectionTo(8);
        }
        break;
    case 8:
        if (CountTo(120)) {
            Progress(buffer, size, "Tx Reset command 2\n", 0);
            j8JvioTxReset(0);
            ConnectionTo(9);
        }
        break;
    case 9:
        if (CountTo(120)) {
            s.con_mode = 4;
        }
        break;
    case 10:
        if (s.node_n > 0) {
            s.node_ix = 1;
            s.con_mode = 11;
        } else {
            s.con_mode = CONNECTION_END;
        }
        break;
    case 11:
        Progress(buffer, size, "Tx Revision command %d\n", s.node_ix);
        j8JvioTxRevision(s.node_ix);
        s.con_mode = 12;
        break;
    case 12:
        ReadPhaseAnswer(buffer, size, j8JvioAckTxRevision(), "Rx Revision command %d: OK %d\n",
                        "Rx Revision command %d: NG %d\n", 11, 13);
        break;
    case 13:
        Progress(buffer, size, "Tx I/O ID command %d\n", s.node_ix);
        j8JvioTxIoId(s.node_ix);
        s.con_mode = 14;
        break;
    case 14:
        ReadPhaseAnswer(buffer, size, j8JvioAckTxIoId(), "Rx I/O ID command %d: OK %d\n",
                        "Rx I/O ID command %d: NG %d\n", 13, 15);
        break;
    case 15:
        Progress(buffer, size, "Tx Function command %d\n", s.node_ix);
        j8JvioTxFunction(s.node_ix);
        s.con_mode = 16;
        break;
    case 16:
        ReadPhaseAnswer(buffer, size, j8JvioAckTxFunction(), "Rx Function command %d: OK %d\n",
                        "Rx Function command %d: NG %d\n", 15, CONNECTION_END);
        break;
    case CONNECTION_END:
        Progress(buffer, size, "End NodeN=%d\n", s.node_n);
        MarkLinked();
        s.con_mode = 0;
        return 0;
    default:
        Progress(buffer, size, "con_mode err %d\n", s.con_mode);
        break;
    }
    return s.con_mode;
}

// Called by j8JvioTxVsync and moves one step at a time. A failed answer in any step goes back to
// the resets, not to the step that failed.
int j8JvioReconnection(void)
{
    j8jvio_state& s = j8jvio_info;
    if (!s.reconnect_enable) {
        return s.rc_mode;
    }
    switch (s.rc_mode) {
    case 0: ReconnectionCountBoards(); break;
    case 1: ReconnectionStart(); break;
    case 2:
    case 3:
        // Step 2 sends the first reset of a restarted round and step 3 the second, 120 calls
        // later. A fresh round enters at step 3, as ReconnectionStart has already sent one.
        if (CountTo(120)) {
            StepCounter() = 0;
            j8JvioTxReset(0);
            s.rc_mode = s.rc_mode == 2 ? 3 : 4;
        }
        break;
    case 4:
        if (CountTo(120)) {
            s.node_ix = 1;
            s.rc_mode = 5;
        }
        break;
    case 5:
        j8JvioTxAddress(s.node_ix);
        s.rc_mode = 6;
        break;
    case 6:
        if (j8JvioAckTxAddress() < 0) {
            RestartReconnection();
        } else {
            s.node_ix += 1;
            StepCounter() = 0;
            s.rc_mode = 7;
        }
        break;
    case 7: ReconnectionAfterAddress(); break;
    case 8:
        std::memcpy(reconnection_id, j8jvio_data[s.node_ix].id, J8JVIO_ID_SIZE);
        j8JvioTxIoId(s.node_ix);
        s.rc_mode = 9;
        break;
    case 9: ReconnectionCheckId(); break;
    case 10:
        // Without a stored master ID, steps 11 to 13 are left out and the sequence goes on to the
        // PL commands.
        if (j8jvio_data[0].id[0] != '\0') {
            s.node_ix = 1;
            s.rc_mode = 11;
        } else {
            s.rc_mode = 14;
        }
        break;
    case 11:
        s.rc_mode = j8JvioTxMasterId(s.node_ix, j8jvio_data[0].id) == J8JVIO_ERR_NO_FUNCTION ? 13 : 12;
        break;
    case 12:
        if (j8JvioAckTxMasterId() < 0) {
            RestartReconnection();
        } else {
            s.rc_mode = 13;
        }
        break;
    case 13: ReconnectionNextBoard(11, 14); break;
    case 14:
        s.node_ix = 1;
        s.rc_mode = 15;
        break;
    case 15:
        s.rc_mode = j8JvioTxPl(s.node_ix, 20, 64, 0) == J8JVIO_ERR_NO_FUNCTION ? 17 : 16;
        break;
    case 16:
        if (j8JvioAckTxPl() < 0) {
            RestartReconnection();
        } else {
            s.rc_mode = 17;
        }
        break;
    case 17: ReconnectionNextBoard(15, 18); break;
    case 18:
        // The boards need status 2 before the mode returns to 0; otherwise the next
        // ReconnectionCountBoards would find them bad and start all over.
        MarkLinked();
        s.reconnect_active = false;
        s.rc_mode = 0;
        break;
    default: RestartReconnection(); break;
    }
    return s.rc_mode;
}

}  // extern "C"
