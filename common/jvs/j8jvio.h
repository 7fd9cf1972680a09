#pragma once

#include <termios.h>

#include <cstdint>

// The JVS I/O library: the master side of the JVS link to the cabinet's I/O boards on
// a serial port. Plain functions with C linkage over three process-wide records: the
// library state `j8jvio_info`, the communication records `j8jvio_data` (one per node,
// written by the link) and the game-side node records `j8jvio` (read by the game).
// Every function returns a positive value on success and a negative error code on
// failure; none throws or allocates.

// The port of the cabinet's I/O board.
#define J8JVIO_PORT "/dev/ttyS2"

enum {
    J8JVIO_NODE_MAX = 32,       // records: node 0 (the master) and boards 1..31
    J8JVIO_BUFFER_SIZE = 272,   // one unescaped frame
    J8JVIO_ESCAPED_SIZE = 544,  // the same frame with every byte escaped
    J8JVIO_ID_SIZE = 102,
    J8JVIO_SYNC = 0xE0,
    J8JVIO_ESCAPE = 0xD0,
    J8JVIO_BROADCAST = 0xFF,
    J8JVIO_COIN_RANGE = 0x4000,  // a coin counter's values: 14 bits, wrapping to 0
};

// Error codes; each has its message in SetErrReport.
enum {
    J8JVIO_ERR_OPEN = -1,
    J8JVIO_ERR_TCGETATTR = -2,
    J8JVIO_ERR_TCSETATTR = -3,
    J8JVIO_ERR_IOCTL_GET = -4,
    J8JVIO_ERR_IOCTL_SET = -5,
    J8JVIO_ERR_NOT_CONNECTED = -11,
    J8JVIO_ERR_NODE = -12,
    J8JVIO_ERR_FUNCTION = -13,
    J8JVIO_ERR_NO_FUNCTION = -14,
    J8JVIO_ERR_UNDEFINED_FUNCTION = -15,
    J8JVIO_ERR_OVERFLOW = -16,
    J8JVIO_ERR_REVISION = -17,
    J8JVIO_ERR_NOT_LINKED = -18,
    J8JVIO_ERR_RECONNECTING = -19,
    J8JVIO_ERR_RECEIVE = -21,
    J8JVIO_ERR_TIMEOUT = -22,
    J8JVIO_ERR_RX_NODE = -23,
    J8JVIO_ERR_RX_COUNT = -24,
    J8JVIO_ERR_RX_SUM = -25,
    J8JVIO_ERR_RX_STEP = -26,
    J8JVIO_ERR_STATUS_UNKNOWN = -27,
    J8JVIO_ERR_STATUS_SUM = -28,
    J8JVIO_ERR_STATUS_OVERFLOW = -29,
    J8JVIO_ERR_STATUS = -30,
    J8JVIO_ERR_REPORT2 = -31,
    J8JVIO_ERR_REPORT3 = -32,
    J8JVIO_ERR_REPORT = -33,
    J8JVIO_ERR_NODE_MISMATCH = -34,
    J8JVIO_ERR_DEC_COIN = -40,
    J8JVIO_ERR_DEC_HOPPER = -41,
    J8JVIO_ERR_BUSY = -50,
};

// Given to j8JvioTxPl, sends "PL" even to a board without the `pl` flag.
#define J8JVIO_PL_FORCE 0x5046u
// Held in a board's `master_id_get`, lets the main-board identification through.
#define J8JVIO_MASTER_ID_GATE 0x4741u

extern "C" {

// The coin status of a slot whose counter the board has not reported yet: a counter of
// zero would otherwise read as a normal slot, and the board's first answer as coins put in.
#define J8JVIO_COIN_UNREAD 0xFF

struct j8jvio_coin {
    uint16_t coin;    // the board's counter, 14 bits
    uint16_t inc;     // to add (0 none)
    uint16_t dec;     // to take off (0 none)
    uint8_t status;   // 0 normal, 1 jam, 2 disconnected, 3 busy; J8JVIO_COIN_UNREAD before the first answer
    uint8_t sinfo;    // 0 none, 1 coin slot, 2 card slot
    int32_t mode;     // adjustment state
    int32_t retry;    // verification failures of the adjustment
    uint16_t cid;     // counter expected after the adjustment
};

struct j8jvio_service {
    uint16_t service;
    uint16_t inc;
    uint16_t dec;
    uint16_t timer;   // ticks in the current switch state
    int32_t mode;     // 0 idle, 1 pressed, 2 released, 3 stuck
};

struct j8jvio_hopper {
    int32_t hopper;   // payout counter, 24 bits
    uint16_t inc;
    uint16_t dec;
    uint8_t status;
    int32_t mode;
    int32_t retry;
    int32_t cid;
};

struct j8jvio_revision {
    uint8_t command;  // BCD, 0x13 = 1.3
    uint8_t jv;
    uint8_t comm;
};

// What a board declared in its function list.
struct j8jvio_function {
    uint8_t player;
    uint8_t button;
    uint8_t coin;
    uint8_t analogue_channel;
    uint8_t rotary;
    uint8_t key;
    uint8_t screen_channel;
    uint8_t card;
    uint8_t hopper;
    uint8_t g_out;
    uint8_t analogue_out;
    uint16_t general_sw;
    uint8_t backup;
    uint8_t character_x;
    uint8_t character_y;
    uint8_t analogue_bit;
    uint8_t screen_xbit;
    uint8_t screen_ybit;
    uint8_t character_code;
    uint8_t tavex;
    uint8_t sys;
    uint8_t pl;
    uint8_t led;
    uint8_t memory_card;
};

// What a board is asked for each tick.
struct j8jvio_pck {
    uint8_t player;
    uint8_t button;
    uint8_t coin;
    uint8_t analogue_in;
    uint8_t rotary;
    uint8_t key;
    uint8_t screen_position;
    uint8_t hopper;
    uint8_t g_out;
    uint8_t analogue_out;
    uint16_t general_sw;
    uint8_t character_out;
    uint8_t sys;
};

// The communication record of one node.
struct j8jvio_node_data {
    int32_t flag;
    int32_t status;
    int32_t ct;
    j8jvio_revision revision;
    char id[J8JVIO_ID_SIZE];
    j8jvio_function function;
    j8jvio_pck pck;
    uint8_t testsw;
    uint8_t dipsw;
    uint8_t key;
    uint16_t sw[4][4];
    j8jvio_coin coin[4];
    j8jvio_service service[4];
    uint16_t analogue_in[16];
    int16_t rotary[8];
    uint16_t screen_x1;
    uint16_t screen_x2;
    uint16_t screen_y1;
    uint16_t screen_y2;
    uint16_t gsw[8];
    j8jvio_hopper hopper[8];
    uint8_t gout[30];
    uint16_t adout[8];
    int32_t character_mode;
    int8_t character_count;
    char character_text[131];
    int32_t master_id_get;
};

// The game-side record of one node.
struct j8jvio_node {
    uint8_t testsw;        // bit 7 TEST, latched
    uint8_t dipsw;
    uint8_t key;
    uint16_t sw[4][4];     // 0x4000 of sw[0][0] is SERVICE
    j8jvio_coin coin[4];
    j8jvio_service service[4];
    uint16_t analogue_in[16];
    uint16_t gsw[8];
    uint16_t adout[8];     // game -> board
    uint8_t gout[30];      // game -> board
};

struct j8jvio_state {
    int fd;
    termios term;
    termios term_keep;
    uint32_t in_speed;
    uint32_t out_speed;
    uint32_t in_speed_keep;
    uint32_t out_speed_keep;
    uint8_t node_n;
    uint8_t txbuf[J8JVIO_BUFFER_SIZE];
    uint8_t txed[J8JVIO_ESCAPED_SIZE];
    uint8_t rxbuf[J8JVIO_BUFFER_SIZE];
    uint8_t rxed[J8JVIO_ESCAPED_SIZE];
    uint8_t trx_node;
    uint8_t trx_channel;
    int32_t ack_time;
    int32_t receive_ct;
    int32_t rx_packet_ct;
    int32_t rx_step;
    uint8_t rx_byte;
    uint8_t rx_code;
    int32_t tx_ix;
    int32_t txed_ix;
    int32_t rx_ix;
    int32_t rxed_ix;
    int32_t con_mode;
    uint8_t node_ix;
    int32_t ng_ct;
    bool reconnect_active;
    bool reconnect_enable;
    int32_t rc_mode;
    int32_t err_code;
    int32_t err_errno;
    int32_t err_value;
    uint8_t err_send;
    uint8_t err_receive;
    int32_t color;
    int32_t timer_sec;
    int32_t timer_usec;
};

// The library state, the communication records (written by the link: the boot
// worker, then the signal thread) and the game-side records (the game thread's own
// copy, refreshed once a frame by j8JvioClearTestSwitch).
extern j8jvio_state j8jvio_info;
extern j8jvio_node_data j8jvio_data[J8JVIO_NODE_MAX];
extern j8jvio_node j8jvio[J8JVIO_NODE_MAX];
extern const char version_info[];

// Port, frames and receiver.
int j8JvioInit(const char* port, const char* options, char* buffer, int size);
int j8JvioEnd(void);
int j8JvioTx(void);
int j8JvioRx(void);
int j8JvioSetJvCkSum(void);
int j8JvioGetSense(void);
void JvioClr(void);
int SetErrReport(char* buffer, int size, int used, int code, int value, int err, uint8_t send, uint8_t receive);

// Connection and reconnection sequences.
int j8JvioConnectionInit(void);
int j8JvioConnection(char* buffer, int size);
int j8JvioReconnection(void);
int j8JvioGetConnectionInfo(int n);
int j8JvioCheckRevisionError(void);

// Commands of the sequences and their reply readers.
int j8JvioTxReset(int clear);
int j8JvioTxAddress(int n);
int j8JvioAckTxAddress(void);
int j8JvioTxRevision(int n);
int j8JvioAckTxRevision(void);
int j8JvioTxIoId(int n);
int j8JvioAckTxIoId(void);
int j8JvioTxFunction(int n);
int j8JvioAckTxFunction(void);
int j8JvioTxMasterId(int n, const char* text);
int j8JvioAckTxMasterId(void);
int j8JvioTxMasterIdOpenGate(int n);
int j8JvioTxPl(int n, int a, int b, unsigned force);
int j8JvioAckTxPl(void);
char* j8JvioGetIoId(int n, int kind, char* out);

// Timers, in 100 µs units since the base.
void j8JvioTmcClear(void);
void j8JvioTimerStart(void);
int j8JvioTmcGet(void);
int j8JvioGetTimer(void);
int j8JvioTmcWait(int t);
int j8JvioWaitVsync(void);

// Per-tick exchange.
int j8JvioSetFuncIo(int node, int letter, int count);
int j8JvioSetFuncIoUnique(int node, int letter, int on);
int j8JvioTxVsync(int node);
int j8JvioAckTxVsync(void);
int j8JvioService(void);
int j8JvioService2(void);
// The game thread's hand-over, once a frame: publishes the outputs, takes the newest
// inputs and clears the TEST latch.
void j8JvioClearTestSwitch(void);
// Game thread: hands the game-side outputs (`adout`, `gout`) to the link, whose next
// copy sends them.
void j8JvioPublishOutputs(void);
// Game thread: refreshes the game-side records' inputs from the link's newest copy;
// 1 when there was a new one, 0 otherwise.
int j8JvioTakeInputs(void);
int j8JvioGetServiceError(void);

// Coin and hopper commands outside the per-tick request.
int j8JvioTxCoin(int node);
int j8JvioAckTxCoin(void);
int j8JvioTxHopper(int node, int ch);
int j8JvioAckTxHopper(void);
int j8JvioTxIncCoin(int node, int slot, int n);
int j8JvioAckTxIncCoin(void);
int j8JvioTxDecCoin(int node, int slot, int n);
int j8JvioAckTxDecCoin(void);
int j8JvioTxIncHopper(int node, int ch, int n);
int j8JvioAckTxIncHopper(void);
int j8JvioTxDecHopper(int node, int ch, int n);
int j8JvioAckTxDecHopper(void);
int j8JvioDecCoin(int node, int kind, int slot, int direction, int n);

// Reports.
int j8JvioReport(char* buffer, int size, int n, int kind);
char* j8JvioGetIoMonitor(int n, int kind, char* out, int size);
int j8JvioComReport(char* buffer, int size);
int j8JvioJvioInfoReport(char* buffer, int size);
int j8JvioTxReport(char* buffer, int size);
int j8JvioRxReport(char* buffer, int size);
int j8JvioAnalyzePacket(const uint8_t* request, const uint8_t* reply, char* buffer, int size);

}  // extern "C"

class clClockSource;

// The clock of the library's timers and receive timeout (the monotonic clock unless a
// test gives another).
void j8JvioSetClock(clClockSource& clock);
clClockSource& j8JvioGetClock();
