/*
 * Boots the board link and then drives one exchange per tick. init() connects and stores the
 * report texts, and execFirstStep() sends a first request. From then on each execSystemJ8Step2()
 * reads the answer to the request before it and sends the next one. sm_jamma_flag gates the step,
 * sm_init_flag tells final() whether there is a port to close, and l_jvs_error stops both reading
 * and sending.
 */
#include "common/jvs/clSystemJ8.h"

#include <iostream>

#include "common/system/clClock.h"

std::atomic<bool> clSystemJ8::sm_jamma_flag{false};
std::atomic<bool> clSystemJ8::sm_init_flag{false};

namespace nsSystemJ8 {

// Set by a failed init() or by too many failed sends. Only an init() that finds sm_init_flag clear
// resets it, so a running link cannot leave the error state without final() first.
std::atomic<bool> l_jvs_error{false};
// Failed sends in a row: a good answer or a good send puts it back to 0.
int l_error_count = 0;
std::string l_pcb_report[clSystemJ8::REPORT_ID_MAX];

}  // namespace nsSystemJ8

namespace {

constexpr int SCRATCH_SIZE = 1024;
constexpr double CONNECTION_STEP_SECONDS = 0.016666668;
// What board 1 is asked for each tick: a letter of j8JvioSetFuncIo and a count. A request
// sends the analogue outputs below its count, so the count reaches the lamps' output.
const struct {
    int letter;
    int count;
} l_board_functions[] = {{'P', 2},  {'B', 24}, {'C', 2}, {'A', 8}, {'G', 12}, {'W', 16},
                         {'O', clSystemJ8::LAMP_BRIGHT_OUTPUT + 1}};

// Waits until one connection step's time has passed since `start`.
void WaitStep(clClockSource& clock, double start)
{
    for (;;) {
        const double rest = CONNECTION_STEP_SECONDS - (clock.now() - start);
        if (rest <= 0.0) {
            return;
        }
        // The cast drops the fraction of a nanosecond, so the added 1 keeps a tiny rest from
        // becoming a sleep of zero. The loop measures again in case the sleep ended early.
        clock.sleepNs(static_cast<int64_t>(rest * 1e9) + 1);
    }
}

}  // namespace

bool clSystemJ8::init(bool use, const char* port, const std::atomic<bool>* cancel)
{
    // While the link is open a second call changes nothing, whatever `use` says.
    if (sm_init_flag) {
        return true;
    }
    // Each boot starts without the error state of an earlier one.
    nsSystemJ8::l_jvs_error = false;
    nsSystemJ8::l_error_count = 0;
    sm_jamma_flag = use;
    if (!use) {
        return true;
    }
    if (!initSystemJ8(port, cancel)) {
        // The port is closed again so that a later attempt opens it afresh.
        j8JvioEnd();
        sm_jamma_flag = false;
        nsSystemJ8::l_jvs_error = true;
        return false;
    }
    return true;
}

bool clSystemJ8::initSystemJ8(const char* port, const std::atomic<bool>* cancel)
{
    char scratch[SCRATCH_SIZE];
    if (j8JvioInit(port, "R", scratch, SCRATCH_SIZE) < 0) {
        return false;
    }
    if (!connect_(cancel)) {
        return false;
    }
    // Set only once connected, so after a failed attempt final() leaves the port alone; init() has
    // closed it already.
    sm_init_flag = true;
    j8JvioTxMasterId(0, MAIN_BOARD_ID);
    j8JvioTxPl(0, 20, 254, J8JVIO_PL_FORCE);
    configureBoard_();
    gatherReports_();
    j8JvioTxVsync(1);
    return true;
}

bool clSystemJ8::connect_(const std::atomic<bool>* cancel)
{
    clClockSource& clock = j8JvioGetClock();
    char progress[SCRATCH_SIZE];
    // 179 steps of 1/60 s make about three seconds, plus the time spent in the connection calls.
    // `cancel` is looked at before each wait.
    for (int step = 0; step < CONNECTION_STEPS_MAX && (cancel == nullptr || !cancel->load()); ++step) {
        WaitStep(clock, clock.now());
        if (j8JvioConnection(progress, SCRATCH_SIZE) == 0) {
            return true;
        }
    }
    return false;
}

void clSystemJ8::configureBoard_()
{
    for (const auto& function : l_board_functions) {
        j8JvioSetFuncIo(1, function.letter, function.count);
    }
}

void clSystemJ8::gatherReports_()
{
    char text[SCRATCH_SIZE];
    // Copies the text into a string, which lets the one scratch buffer serve every report.
    auto keep = [](int id, const char* value) {
        nsSystemJ8::l_pcb_report[id] = value;
        std::cout << '[' << id << ']' << std::endl;
        std::cout << value << std::endl;
    };
    j8JvioReport(text, SCRATCH_SIZE, 0, 0);
    keep(REPORT_MASTER, text);
    j8JvioReport(text, SCRATCH_SIZE, 1, 'V');
    keep(REPORT_BOARD_REVISION, text);
    j8JvioReport(text, SCRATCH_SIZE, 1, 'F');
    keep(REPORT_BOARD_FUNCTION, text);
    j8JvioReport(text, SCRATCH_SIZE, 1, 'P');
    keep(REPORT_BOARD_PCK, text);
    keep(REPORT_BOARD_ID, j8JvioGetIoId(1, 'A', text));
    keep(REPORT_MONITOR_MASTER, j8JvioGetIoMonitor(0, 0, text, SCRATCH_SIZE));
    keep(REPORT_MONITOR_MAIN_ID, j8JvioGetIoMonitor(0, 1, text, SCRATCH_SIZE));
    keep(REPORT_MONITOR_BOARD, j8JvioGetIoMonitor(1, 0, text, SCRATCH_SIZE));
    keep(REPORT_MONITOR_BOARD_ID, j8JvioGetIoMonitor(1, 1, text, SCRATCH_SIZE));
    keep(REPORT_MONITOR_BOARD_FUNCTION, j8JvioGetIoMonitor(1, 2, text, SCRATCH_SIZE));
}

int clSystemJ8::execFirstStep()
{
    j8JvioTxPl(1, 20, 254, 0);
    return j8JvioTxVsync(1);
}

int clSystemJ8::execSystemJ8Step1() { return 1; }

int clSystemJ8::execSystemJ8Step2(bool)
{
    if (!sm_jamma_flag) {
        return 1;
    }
    if (!nsSystemJ8::l_jvs_error) {
        if (j8JvioAckTxVsync() > 0) {
            nsSystemJ8::l_error_count = 0;
        }
        j8JvioService();
    }
    // The game-side records keep the last good inputs even in the error state.
    j8JvioService2();
    if (nsSystemJ8::l_jvs_error) {
        return 1;
    }
    if (j8JvioTxVsync(1) < 0) {
        nsSystemJ8::l_error_count += 1;
        // The 601st failed send in a row raises the error. A missing answer alone does not count.
        if (nsSystemJ8::l_error_count > SEND_FAILURES_MAX) {
            nsSystemJ8::l_jvs_error = true;
        }
    } else {
        nsSystemJ8::l_error_count = 0;
    }
    return 1;
}

int clSystemJ8::execSystemJ8() { return execSystemJ8Step2(true); }

int clSystemJ8::exec()
{
    if (!sm_jamma_flag) {
        return 1;
    }
    // 0 means the error state; an unused board gives 1, like a step that ran.
    if (nsSystemJ8::l_jvs_error) {
        return 0;
    }
    execSystemJ8();
    return 1;
}

bool clSystemJ8::isError() { return nsSystemJ8::l_jvs_error; }

std::string clSystemJ8::getPCBReport(emReportID id)
{
    if (id < 0 || id >= REPORT_ID_MAX) {
        return std::string();
    }
    return nsSystemJ8::l_pcb_report[id];
}

int clSystemJ8::final()
{
    // clSignalSystemJ8::stop() calls this under the step's key lock, so the port does not close in
    // the middle of an exchange.
    if (sm_jamma_flag && sm_init_flag) {
        finalSystemJ8();
    }
    return 1;
}

int clSystemJ8::finalSystemJ8()
{
    if (sm_init_flag) {
        j8JvioEnd();
        sm_init_flag = false;
    }
    return 1;
}
