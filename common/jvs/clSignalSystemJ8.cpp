#include "common/jvs/clSignalSystemJ8.h"

#include <pthread.h>

#include <iostream>

#include "common/jvs/clSystemJ8.h"
#include "common/system/clSignalService.h"
#include "common/system/nsThreadConf.h"

void clSignalSystemJ8::start()
{
    if (getInstance() != nullptr) {
        return;
    }
    clSignalSystemJ8* step = teSingletonStore<clSignalSystemJ8>::create();
    clSystemJ8::execFirstStep();
    if (clSignalService* service = clSignalService::getInstance()) {
        service->add(&clSignalSystemJ8::signalFunction, &step->m_record, &step->m_record.key);
    }
}

void clSignalSystemJ8::stop()
{
    const clSignalSystemJ8* step = getInstance();
    if (step == nullptr) {
        return;
    }
    clSignalService* service = clSignalService::getInstance();
    const int key = step->m_record.key;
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
    service->unlockFromKey(record->key);
}
