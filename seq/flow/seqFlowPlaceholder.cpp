#include "seq/flow/seqFlowPlaceholder.h"

#include "common/draw/clGraphicFrame.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clFader.h"

namespace {

bool StartPressed()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(static_cast<int>(nsInputBit::VIEW_CHANGE), clInputDevice::BACKEND_ALL);
}

void Fade(float from, float to)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame != nullptr && frame->getFader() != nullptr) {
        frame->getFader()->setFade(from, to, clSeqDummyThread::FADE_SECONDS, true);
    }
}

}  // namespace

void clSeqFlowPlaceholderThread::run(void*)
{
    Fade(0.0f, 1.0f);
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        yield();
    }
    // The button is looked at only during the hold, before each yield; a trigger seen at the first
    // look skips the hold entirely.
    for (int i = 0; i < HOLD_FRAMES && !StartPressed(); ++i) {
        yield();
    }
    Fade(1.0f, 0.0f);
    // Keeps the fiber alive while the fade-out plays.
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        yield();
    }
}

clFiber* seqFlowPlaceholder(clFiberManager& manager, const char* name)
{
    clSeqFlowPlaceholderThread* sequence = nullptr;
    // On failure nothing has been named or added to the draw list, so the caller has only the null
    // to handle.
    if (!manager.createFiber(&sequence, nullptr)) {
        return nullptr;
    }
    sequence->setText(name);
    manager.appendDrawList(sequence);
    return sequence;
}
