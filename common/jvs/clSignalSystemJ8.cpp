#include "common/jvs/clSignalSystemJ8.h"

#include <pthread.h>

#include <iostream>

#include "common/jvs/clSystemJ8.h"
#include "common/system/clSignalService.h"
#include "common/system/nsThreadConf.h"

clSignalSystemJ8* clSignalSystemJ8::sm_instance = nullptr;

void clSignalSystemJ8::start()
{
    if (sm_instance != nullptr) {
        return;
    }
    sm_instance = new clSignalSystemJ8();
    clSystemJ8::execFirstStep();
    if (clSignalService* service = clSignalService::getInstance()) {
        service->add(&clSignalSystemJ8::signalFunction, &sm_instance->m_record, &sm_instance->m_record.key);
    }
}

void clSignalSystemJ8::stop()
{
    if (sm_instance == nullptr) {
        return;
    }
    clSignalService* service = clSignalService::getInstance();
    const int key = sm_instance->m_record.key;
    if (service != nullptr) {
        service->lockFromKey(key);
    }
    clSystemJ8::final();
    if (service != nullptr) {
        service->unlockFromKey(key);
        service->del(key);
    }
    std::cout << "delete" << std::endl;
    delete sm_instance;
    sm_instance = nullptr;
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
