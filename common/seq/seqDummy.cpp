/*
 * Runs a placeholder screen as a fiber: seqDummy creates it, hands it its text and puts it on the
 * draw list, after which run steps through fade in, wait and fade out, giving up its turn between
 * steps. Drawing goes through draw, apart from run, and both use the one font object.
 */
#include "common/seq/seqDummy.h"

#include "common/draw/clGraphicFrame.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteFont.h"

namespace {

constexpr int START_BIT = 0x2;

bool StartPressed()
{
    clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(START_BIT, clInputDevice::BACKEND_ALL);
}

void Fade(float from, float to)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame != nullptr && frame->getFader() != nullptr) {
        frame->getFader()->setFade(from, to, clSeqDummyThread::FADE_SECONDS, true);
    }
}

clSpriteManager* MainSpriteManager()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getSpriteManager() : nullptr;
}

}  // namespace

clSeqDummyThread::clSeqDummyThread() : m_font(std::make_unique<clSpriteFont>(MainSpriteManager()))
{
    m_font->setFontType(FONT_16);
    m_font->setPosition(TEXT_X, TEXT_Y);
    m_font->setDatrums(DATRUMS_CENTER);
}

clSeqDummyThread::~clSeqDummyThread() = default;

void clSeqDummyThread::draw() { m_font->draw(); }

void clSeqDummyThread::setText(const std::string& text)
{
    m_text = text;
    m_font->setString(m_text);
}

void clSeqDummyThread::yield()
{
    m_font->update();
    // The base call must stay qualified: this method hides clFiber::yield, and an unqualified call
    // would recurse without end.
    clFiber::yield();
}

void clSeqDummyThread::run(void*)
{
    Fade(0.0f, 1.0f);
    // Twenty turns match the fade's third of a second at 60 frames a second; START presses during
    // them are not looked at.
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        yield();
    }
    while (!StartPressed()) {
        yield();
    }
    Fade(1.0f, 0.0f);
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
