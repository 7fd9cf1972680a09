#pragma once

#include <atomic>
#include <string>

#include "common/jvs/j8jvio.h"

// The game's single entry to the JVS I/O library. At boot it opens the port, connects
// the boards, tells them the main board's identification, chooses what board 1 is
// asked for each tick and gathers the report texts; afterwards the signal thread runs
// its step every tick. A link that stays down turns into an error state for good.
class clSystemJ8 {
public:
    enum emReportID {
        REPORT_MASTER = 0,
        REPORT_BOARD_REVISION = 1,
        REPORT_BOARD_FUNCTION = 2,
        REPORT_BOARD_PCK = 3,
        REPORT_BOARD_ID = 4,
        REPORT_MONITOR_MASTER = 5,
        REPORT_MONITOR_MAIN_ID = 6,
        REPORT_MONITOR_BOARD = 7,
        REPORT_MONITOR_BOARD_ID = 8,
        REPORT_MONITOR_BOARD_FUNCTION = 9,
        REPORT_ID_MAX = 10,
    };

    // The main board's identification, sent to every board that takes it.
    static constexpr const char* MAIN_BOARD_ID = "tavex ltd.;J8;Ver0.50;JPN";
    static constexpr int CONNECTION_STEPS_MAX = 179;
    static constexpr int SEND_FAILURES_MAX = 600;
    // The analogue output (index into `adout`) that carries the cabinet lamps'
    // brightness word; board 1 is asked for every output up to it.
    static constexpr int LAMP_BRIGHT_OUTPUT = 1;

    // The board is in use ("USE_SYSTEM", cleared when the boot fails).
    static std::atomic<bool> sm_jamma_flag;
    // The library is open and the boards are connected.
    static std::atomic<bool> sm_init_flag;

    // Opens the port and connects the boards when the board is used. A `cancel` that turns
    // true ends the connection attempt at its next step, as a board that never answered
    // would (the program is ending; it need not wait the seconds that takes).
    static bool init(bool use, const char* port = J8JVIO_PORT, const std::atomic<bool>* cancel = nullptr);
    static bool initSystemJ8(const char* port = J8JVIO_PORT, const std::atomic<bool>* cancel = nullptr);
    static int execFirstStep();
    static int execSystemJ8Step1();
    static int execSystemJ8Step2(bool);
    static int execSystemJ8();
    static int exec();
    static bool isError();
    static std::string getPCBReport(emReportID id);
    static int final();
    static int finalSystemJ8();
    static void lock() {}
    static void unlock() {}

private:
    static bool connect_(const std::atomic<bool>* cancel);
    static void configureBoard_();
    static void gatherReports_();
};
