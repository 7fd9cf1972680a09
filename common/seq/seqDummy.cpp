#include "common/seq/seqDummy.h"

#include "common/io/clInputDevice.h"
#include "common/seq/clFiberManager.h"

namespace {

constexpr int START_BIT = 0x2;

bool StartPressed()
{
    clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(START_BIT, clInputDevice::BACKEND_ALL);
}

}  // namespace

void clSeqDummyThread::run(void*)
{
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        yield();
    }
    while (!StartPressed()) {
        yield();
    }
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        yield();
    }
}

void seqDummy(clFiberManager& manager, const std::string& text)
{
    clSeqDummyThread* sequence = nullptr;
    if (!manager.createFiber(&sequence, nullptr)) {
        return;
    }
    // The sequence waits for its first turn, so its text can be set from here.
    sequence->setText(text);
    manager.appendDrawList(sequence);
}
