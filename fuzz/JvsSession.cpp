/*
 * Drives the JVS library through a fixed script of calls, with each Tx request followed at once by
 * its Ack call. Connect comes first, Tick repeats with a rising number, and Report reads back what
 * the exchange left in the library's global state. Apart from the connection steps and the
 * function requests in Connect, results are ignored, so a refused or failed command doesn't stop
 * the session.
 */
#include "fuzz/JvsSession.h"

#include <initializer_list>

#include "common/jvs/j8jvio.h"

namespace nsJvsSession {

namespace {

constexpr int CONNECTION_STEPS_CAP = 400;
const char LETTERS[] = "PBCAROSGHKTDEUVWXYZ";

}  // namespace

void Connect(int node)
{
    char progress[256];
    // Reaching the cap isn't an error: the commands below are sent even if the connection never
    // returned 0.
    for (int step = 0; step < CONNECTION_STEPS_CAP; ++step) {
        if (j8JvioConnection(progress, sizeof(progress)) == 0) {
            break;
        }
    }
    j8JvioTxMasterId(1, "fuzz main board");
    j8JvioAckTxMasterId();
    j8JvioTxPl(1, 20, 64, J8JVIO_PL_FORCE);
    j8JvioAckTxPl();
    // Each letter at the largest count its limit allows.
    for (const char* letter = LETTERS; *letter != '\0'; ++letter) {
        // Halves the count until it is accepted: a limit of 100 refuses 256 and 128 and takes 64.
        // A letter refused even at 1 is passed over.
        for (int count = 256; count > 0 && j8JvioSetFuncIo(node, *letter, count) < 0; count /= 2) {
        }
    }
    j8JvioSetFuncIoUnique(node, 'D', 1);
}

void Tick(int node, int tick)
{
    j8JvioTxVsync(node);
    j8JvioAckTxVsync();
    j8JvioService();
    j8JvioService2();
    j8JvioClearTestSwitch();
    switch (tick % 4) {
    case 0:
        j8JvioTxCoin(node);
        j8JvioAckTxCoin();
        break;
    case 1:
        // Ticks 1, 5 and 9 pass 1, 2 and 0, so three rounds cover each value.
        j8JvioTxHopper(node, tick % 3);
        j8JvioAckTxHopper();
        break;
    case 2:
        j8JvioTxIncCoin(node, 0, 3);
        j8JvioAckTxIncCoin();
        j8JvioTxDecHopper(node, 0, 2);
        j8JvioAckTxDecHopper();
        break;
    default:
        // Ticks 3, 11, 19 and 27 give C with -1, H with -1, C with 1 and H with 1.
        j8JvioDecCoin(node, (tick & 8) != 0 ? 'H' : 'C', 0, (tick & 16) != 0 ? 1 : -1, 1);
        break;
    }
}

void Report()
{
    char text[4096];
    for (int node = 0; node <= 2; ++node) {
        for (const int kind : {'V', 'F', 'P', 'C', 'H', 'I', 'O', '\0'}) {
            j8JvioReport(text, sizeof(text), node, kind);
            j8JvioGetIoMonitor(node, kind, text, 64);
        }
        j8JvioGetIoId(node, 'I', text);
        j8JvioGetIoId(node, 'D', text);
        j8JvioGetIoId(node, 'X', text);
    }
    j8JvioComReport(text, sizeof(text));
    j8JvioJvioInfoReport(text, sizeof(text));
    j8JvioTxReport(text, sizeof(text));
    j8JvioRxReport(text, sizeof(text));
    j8JvioAnalyzePacket(j8jvio_info.txbuf, j8jvio_info.rxbuf, text, sizeof(text));
    j8JvioCheckRevisionError();
    j8JvioGetConnectionInfo(1);
}

}  // namespace nsJvsSession
