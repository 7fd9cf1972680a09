#pragma once

#include <cstdint>

#include "common/jvs/j8jvio.h"

// Helpers shared by the parts of the JVS library: building a request in `txbuf` and
// walking the received reply in `rxbuf` strictly within its received length.
namespace nsJvio {

// Position of the sum byte beyond which a request is not sent.
constexpr int SUM_POSITION_MAX = 255;

// The communication record of `node`, or null when the node has no record.
j8jvio_node_data* nodeRecord(int node);

// Starts a frame to `node` in `txbuf` and files its reply under `replyNode`.
void beginFrame(int node, int replyNode);
// Appends one data byte; bytes beyond the buffer are counted but not stored, so the
// frame then fails the length check of `sendFrame`.
void put(uint8_t byte);
// Puts the length and the sum behind the data and sends the frame; the index of the sum
// byte, -16 when the frame is too long (nothing sent), -1 when the write fell short.
int sendFrame();

// True when the revisions allow the newer fields (command revision 1.3, JVS 3.0).
bool revisionsAllow(const j8jvio_node_data& record);

// A reply in `rxbuf`: status already checked; the data runs from `pos` up to `end`.
struct stReply {
    int pos = 4;
    int end = 4;

    bool take(uint8_t& value);
    bool take16(uint16_t& value);
    int remaining() const { return end - pos; }
};

// Receives a reply and checks its status byte; on success fills `reply`.
int receiveReply(stReply& reply);
// Checks the next report byte: 1, or the report's error code (-24 when it is missing).
int takeReport(stReply& reply);
// Receives a reply and checks the status and one report byte.
int receiveSimpleReply(stReply& reply);

// Resets the hand-over between the signal thread and the game thread to zeros.
void resetExchange();

}  // namespace nsJvio
