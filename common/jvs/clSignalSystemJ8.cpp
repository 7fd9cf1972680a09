#include "common/jvs/clSignalSystemJ8.h"

#include <pthread.h>

#include <iostream>

#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clSignalService.h"
#include "common/system/nsThreadConf.h"

namespace {

// Board steps the start waits at most for the board's first answer: half a second.
constexpr int FIRST_ANSWER_TICKS = 30;

// Whether the board step has run at all; read under the service's mutex, which the step
// runs under.
bool HasStepRun(clSignalService& service, const clSignalSystemJ8::stRecord& record)
{
    service.lock();
    const bool ran = !record.firstTick;
    service.unlock();
    return ran;
}

// Returns once the board step has run `ticks` more times or, with `untilAnswered`, as soon
// as a step has received a frame from the board. The step runs under the service's mutex,
// so every step counted here began after the call.
void AwaitBoardSteps(clSignalService& service, const clSignalSystemJ8::stRecord& record, int ticks,
                     bool untilAnswered)
{
    service.lock();
    const int until = record.ticks + ticks;
    const int32_t frames = j8jvio_info.rx_packet_ct;
    while (record.ticks < until && !(untilAnswered && j8jvio_info.rx_packet_ct != frames)) {
        service.wait();
    }
    service.unlock();
}

}  // namespace

void clSignalSystemJ8::start()
{
    if (getInstance() != nullptr) {
        return;
    }
    clSignalSystemJ8* step = teSingletonStore<clSignalSystemJ8>::create();
    clSystemJ8::execFirstStep();
    if (clSignalService* service = clSignalService::getInstance()) {
        service->add(&clSignalSystemJ8::signalFunction, &step->m_record, &step->m_record.key);
        // The credits start from the board's counters as they stand at start-up (they
        // survive a restart of the program): the game-side records hold the board's
        // answer before anything reads them. A board slow to answer misses a step's
        // window, so the wait is for its first answer, not for one step.
        if (clSystemJ8::sm_jamma_flag) {
            AwaitBoardSteps(*service, step->m_record, FIRST_ANSWER_TICKS, true);
        }
    }
    j8JvioTakeInputs();
}

void clSignalSystemJ8::stop()
{
    const clSignalSystemJ8* step = getInstance();
    if (step == nullptr) {
        return;
    }
    clSignalService* service = clSignalService::getInstance();
    const int key = step->m_record.key;
    // What the game left for the board at its end (the lamps switched off) goes out
    // before the port closes: one step sends it, the next reads the board's answer to it.
    // A step that never ran (there was no service to add it to) sends nothing.
    j8JvioPublishOutputs();
    if (service != nullptr && HasStepRun(*service, step->m_record)) {
        AwaitBoardSteps(*service, step->m_record, 2, false);
    }
    if (service != nullptr) {
        service->lockFromKey(key);
    }
    clSystemJ8::final();
    if (service != nullptr) {
        service->unlockFromKey(key);
        service->del(key);
    }
    std::cout << "delete" << std::endl;
    teSingletonStore<clSignalSystemJ8>::destroy();
}

void clSignalSystemJ8::signalFunction(void* data)
{
    auto* record = static_cast<stRecord*>(data);
    clSignalService* service = clSignalService::getInstance();
    service->lockFromKey(record->key);
    if (record->firstTick) {
        pthread_t self = pthread_self();
        nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_SIGNAL, &self);
        record->firstTick = false;
    }
    clSystemJ8::execSystemJ8Step1();
    clSystemJ8::execSystemJ8Step2(true);
    record->ticks += 1;
    service->signal();
    service->unlockFromKey(record->key);
}
