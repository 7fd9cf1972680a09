/*
 * Owns the full-screen effects and passes the game's speed, stream and drift settings on to them.
 * Update and draw take a bit mask, so a caller can run some effects at one point of the frame and
 * others later. The blur reads a target of its own, which flipBlur refills from the frame's
 * picture. m_lock holds the last drift count and keeps stream settings out while it is not 0.
 */
#include "effect/clScreenEffect.h"

#include "common/draw/DebugDraw.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "effect/clScreenEffectBlur.h"
#include "effect/clScreenEffectDash.h"
#include "effect/clScreenEffectHDR.h"
#include "effect/clScreenEffectLine.h"
#include "effect/clScreenEffectWhite.h"

clScreenEffect::clScreenEffect()
{
    // Without the buffer manager there is no target, and both the blur's draw and the copy in
    // flipBlur are skipped.
    if (clFrameBufferObjectManager::getInstance() != nullptr) {
        m_blur_target = std::make_unique<clFrameBufferObject>(FBO_SCREEN_BLUR);
    }
    m_blur = std::make_unique<clBlur>();
    m_dash = std::make_unique<clDash>();
    m_line = std::make_unique<clLine>();
    m_hdr = std::make_unique<clHDR>();
    m_white = std::make_unique<clWhite>();
}

clScreenEffect::~clScreenEffect()
{
    m_white.reset();
    m_hdr.reset();
    m_line.reset();
    m_dash.reset();
    // The blur goes before the target it is drawn with.
    m_blur.reset();
    m_blur_target.reset();
}

void clScreenEffect::init(const clEffCourseType& course, bool attract)
{
    m_course = course;
    m_blur->init(course);
    m_hdr->init(course, attract);
}

void clScreenEffect::update(int mask)
{
    if ((mask & ID_BLUR) != 0) {
        m_blur->update();
    }
    if ((mask & ID_DASH) != 0) {
        m_dash->update();
    }
    if ((mask & ID_LINE) != 0) {
        m_line->update();
    }
    if ((mask & ID_HDR) != 0) {
        m_hdr->update();
    }
    if ((mask & ID_WHITE) != 0) {
        m_white->update();
    }
}

void clScreenEffect::draw(int mask)
{
    if ((mask & ID_BLUR) != 0 && m_blur_target) {
        m_blur->draw(*m_blur_target);
    }
    if ((mask & ID_DASH) != 0) {
        m_dash->draw();
    }
    if ((mask & ID_LINE) != 0) {
        m_line->draw();
    }
    if ((mask & ID_HDR) != 0) {
        m_hdr->draw();
    }
}

void clScreenEffect::flipBlur()
{
    // Counts every call, even one that returns below without copying.
    ++m_blur_copies;
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (!m_blur_target || frame == nullptr) {
        return;
    }
    m_blur_target->swap();
    m_blur_target->bind();
    // Blending and the alpha test are off and the colour is white, so the picture is copied
    // unchanged, whatever its alpha.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, frame->getBuffer()->getTexture());
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawScreen();
    glDisable(GL_TEXTURE_2D);
    m_blur_target->unbind();
}

void clScreenEffect::setSpeed(float speed) { m_line->setSpeed(speed); }

void clScreenEffect::setSpeedBlur(float speed, float topSpeed) { m_blur->setSpeedBlur(speed, topSpeed); }

void clScreenEffect::setSpeedBlur(float value) { m_blur->setSpeedBlur(value); }

void clScreenEffect::setStream(int level)
{
    if (m_lock != 0) {
        return;
    }
    m_blur->setStreamBlur(level);
    m_white->setStream(level);
}

// A start sets blur, dash and line to the level; later calls only pass the remaining count. With
// counts 2, 1, 0 the last call finds m_lock at 1 and ends the dash and blur, and further zeros do
// nothing.
void clScreenEffect::setDrift(int /*chargeLevel*/, int level, int count, bool start)
{
    if (start) {
        m_blur->setDriftBlur(level, count);
        m_dash->setLevel(level);
        m_line->setLevel(level);
    } else if (m_lock != 0 && count == 0) {
        m_dash->setLevel(0);
        m_blur->endBlur();
    }
    // Stored last, because the test above needs the previous call's count.
    m_lock = count;
}

// Sets the dash alone and ignores m_lock.
void clScreenEffect::setDriftForce(int level) { m_dash->setLevel(level); }

void clScreenEffect::setBlurForce(float value) { m_blur->setRateForce(value); }

void clScreenEffect::endBlur() { m_blur->endBlur(); }

void clScreenEffect::setContrast(float contrast) { m_hdr->setContrast(contrast); }

float clScreenEffect::getContrast() const { return m_hdr->getContrast(); }

void clScreenEffect::drawDebugHDR() { m_hdr->drawDebug(); }
