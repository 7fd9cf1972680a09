/*
 * Owns the render targets, sprite lists, fader and colour correction of a frame and moves the
 * picture from one target to the next. The scene's picture leaves the sequence buffer through
 * flipSequence, and the main screen's leaves through flipMainScreen; endFrame picks one of these
 * from m_main_screen, which bindMainScreen sets and unbindMainScreen clears. While m_stopped is
 * set, both flips return without drawing or swapping. In screenshot mode one enlarged target
 * stands in for both buffers, so the bind and unbind calls in the middle of the frame do nothing
 * to it. clMonotoneFilter is a separate pass with its own shader.
 */
#include "common/draw/clGraphicFrame.h"

#include "common/draw/DebugDraw.h"
#include "common/draw/ScreenShot.h"
#include "common/fbo.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clPixelAlignedSampling.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/clRaceService.h"

namespace {

const char* const SCREEN_EFFECT_SCRIPT = "data/lua/effect/screen_effect.lua";

// The strip over the unit square, texture coordinates equal to positions.
void DrawUnitStrip()
{
    // Top left, bottom left, top right, bottom right: as a strip this gives two counter-clockwise
    // triangles covering the square.
    static const float corners[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    glpackBegin(GL_TRIANGLE_STRIP);
    for (const float* c : corners) {
        glTexCoord2f(c[0], c[1]);
        glVertex2f(c[0], c[1]);
    }
    glEnd();
}

}  // namespace

// ---- screen correction ----

clGraphicFrame::clScreenCorrection::clScreenCorrection() : m_shader(SHADER_SCREEN_CORRECTION)
{
    // Neutral values go in first, so a call that fails in the loop below leaves just that one
    // value neutral.
    for (stRow& row : m_table) {
        row = stRow{0.0f, 0.0f, 1.0f};
    }
    clLuaObject lua;
    lua.load(SCREEN_EFFECT_SCRIPT);
    if (lua.isFailed()) {
        return;
    }
    const char* const functions[3] = {"GetCorrectionBrightness", "GetCorrectionContrast", "GetCorrectionGamma"};
    for (int r = 0; r < ROWS; ++r) {
        float* values[3] = {&m_table[r].brightness, &m_table[r].contrast, &m_table[r].gamma};
        for (int f = 0; f < 3; ++f) {
            // The format joins name and row, so the contrast of row 2 asks for
            // GetCorrectionContrast2. The result is read before finish ends the call.
            if (lua.call("%s%d", functions[f], r)) {
                *values[f] = static_cast<float>(lua.getResultNumber());
                lua.finish();
            }
        }
    }
}

void clGraphicFrame::clScreenCorrection::setRaceState(bool attract, int course)
{
    m_attract = attract;
    m_course = course;
}

int clGraphicFrame::clScreenCorrection::getRow() const
{
    // Attract play outranks the course. The result stays within 0..5, which begin and isNeutral
    // rely on when they index the table.
    if (m_attract) {
        return ATTRACT_ROW;
    }
    // A course outside 0..4 would read past the table; it takes the attract row.
    return m_course >= 0 && m_course < ATTRACT_ROW ? m_course : ATTRACT_ROW;
}

float clGraphicFrame::clScreenCorrection::shaderContrast(float contrast)
{
    // A contrast of 0.5 becomes 0.55 and one of -0.5 becomes -0.3.
    if (contrast > 0.0f) {
        return contrast * 1.1f;
    }
    if (contrast < 0.0f) {
        return contrast * 0.6f;
    }
    return 0.0f;
}

void clGraphicFrame::clScreenCorrection::overlayColour(float brightness, float colour[4])
{
    // Brightness 0.5 gives white with alpha 0.175. Brightness -0.5 gives black with alpha 0.2, as
    // OVERLAY_BLACK is itself negative and turns the sign round. Zero gives a weight of zero, so
    // the overlay then changes nothing.
    const float level = brightness > 0.0f ? 1.0f : 0.0f;
    colour[0] = colour[1] = colour[2] = level;
    colour[3] = brightness > 0.0f ? OVERLAY_WHITE * brightness : OVERLAY_BLACK * brightness;
}

bool clGraphicFrame::clScreenCorrection::isNeutral() const
{
    const stRow& row = m_table[getRow()];
    // Exact comparison works because the constructor stores exactly these values. The overlay
    // needs no test of its own, since its weight is zero when the brightness is.
    return row.brightness == 0.0f && row.contrast == 0.0f && row.gamma == 1.0f;
}

void clGraphicFrame::clScreenCorrection::begin()
{
    const stRow& row = m_table[getRow()];
    // Uniforms go to the program in use, so the bind has to come first. The sampler is given unit
    // 0, where drawFullScreen_ has bound the picture.
    m_shader.bind();
    m_shader.setUniform1i(0, 0);
    m_shader.setUniform1f(1, row.brightness);
    m_shader.setUniform1f(3, row.gamma);
    m_shader.setUniform1f(2, shaderContrast(row.contrast));
    float overlay[4];
    overlayColour(row.brightness, overlay);
    m_shader.setUniform4f(4, overlay[0], overlay[1], overlay[2], overlay[3]);
}

void clGraphicFrame::clScreenCorrection::end() { m_shader.unbind(); }

// ---- graphic frame ----

clGraphicFrame::clGraphicFrame()
{
    m_sequence = std::make_unique<clFrameBufferObject>(FBO_SEQUENCE);
    m_main = std::make_unique<clFrameBufferObject>(FBO_MAIN_SCREEN);
    m_normal = std::make_unique<clSpriteManager>(NORMAL_SPRITES);
    m_front = std::make_unique<clSpriteManager>(FRONT_SPRITES);
    m_correction = std::make_unique<clScreenCorrection>();
    // The fader is handed the normal sprite list, so that list has to exist first. The member
    // order also destroys the fader before the list.
    m_fader = std::make_unique<clFader>(m_normal.get());
    m_fader->setFade(1.0f, 1.0f, 0.0f, true);
    const int rate = ScreenShotRate();
    // Below 2 there is no enlarged target: setScreenShotMode then has no effect and
    // getScreenShotBuffer returns the main buffer. A rate of 2 doubles both sides and so takes
    // four times the pixels.
    if (rate >= 2) {
        const stFrameBufferObjectParam param{rate * DRAW_SCREEN_W, rate * DRAW_SCREEN_H, GL_RGB, GL_RGB16F_ARB,
                                             GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_HALF_FLOAT_ARB,
                                             true, false, false, 0};
        m_screen_shot = std::make_unique<clFrameBufferObject>(param);
        glGenTextures(1, &m_screen_shot_copy);
        glpackBindTexture(GL_TEXTURE_2D, m_screen_shot_copy);
        // The texture has no mipmaps, and GL's default minifying filter would need them for it to
        // be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F_ARB, param.width, param.height, 0, GL_RGB, GL_HALF_FLOAT_ARB,
                     nullptr);
        glpackBindTexture(GL_TEXTURE_2D, 0);
    }
}

clGraphicFrame::~clGraphicFrame()
{
    if (m_screen_shot_copy != 0) {
        glpackDeleteTextures(1, &m_screen_shot_copy);
    }
}

clFrameBufferObject* clGraphicFrame::getScreenShotBuffer() const
{
    return m_screen_shot != nullptr ? m_screen_shot.get() : m_main.get();
}

void clGraphicFrame::setScreenShotMode(bool on)
{
    // Keeps the rule that the mode is on only when the target exists; the bind, unbind and flip
    // methods use m_screen_shot without testing it.
    if (m_screen_shot != nullptr) {
        m_screen_shot_mode = on;
    }
}

void clGraphicFrame::bindSequence()
{
    (m_screen_shot_mode ? m_screen_shot : m_sequence)->bind();
    // While stopped the buffer is bound but not cleared, so the last picture stays in it.
    if (!m_stopped) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
    }
}

void clGraphicFrame::unbindSequence()
{
    // The enlarged target stays bound in screenshot mode, because the main screen's part of the
    // frame is drawn into it too. unbindMainScreen releases it, or flipSequence when the frame was
    // never composed.
    if (!m_screen_shot_mode) {
        m_sequence->unbind();
    }
}

void clGraphicFrame::bindMainScreen()
{
    if (!m_screen_shot_mode) {
        m_main->bind();
    }
    m_main_screen = true;
}

void clGraphicFrame::unbindMainScreen()
{
    (m_screen_shot_mode ? m_screen_shot : m_main)->unbind();
    m_main_screen = false;
}

void clGraphicFrame::flipSequence(bool correct)
{
    if (m_stopped) {
        return;
    }
    GLuint source = m_sequence->getTexture();
    if (m_screen_shot_mode) {
        if (correct) {
            // The enlarged target is both source and destination here, so the correction samples a
            // copy of it.
            source = copyScreenShot_();
        } else {
            // A screenshot frame that never composed into the main screen ends here.
            m_screen_shot->unbind();
            source = m_screen_shot->getTexture();
        }
    }
    if (correct) {
        takeRaceState_();
    }
    // A neutral row leaves the picture as it is: the plain copy clamps it into the
    // 8-bit main screen just as the shader would, at a fraction of the cost. The
    // screenshot target keeps floats, so it always takes the shader.
    const bool shaded = correct && (m_screen_shot_mode || !m_correction->isNeutral());
    const clFrameBufferObject& from = m_screen_shot_mode ? *m_screen_shot : *m_sequence;
    drawFullScreen_(source, from.getWidth(), from.getHeight(), shaded ? m_correction.get() : nullptr);
    // The swap waits until the picture has been drawn from the buffer. In the stopped state it is
    // skipped together with the drawing.
    m_sequence->swap();
}

void clGraphicFrame::flipMainScreen()
{
    if (m_stopped) {
        return;
    }
    copyMainScreen_();
    m_main->swap();
}

// The correction follows the race being shown; without a race state it keeps what it has.
void clGraphicFrame::takeRaceState_()
{
    if (const clRaceService* race = clRaceService::getInstance()) {
        m_correction->setRaceState(race->isAttract(), race->getCourse());
    }
}

// The finished picture is copied onto the bound target's viewport as it is, pixel for
// pixel: a blit costs the software renderer far less than a textured full-screen quad.
// The state is left as after a full-screen quad.
void clGraphicFrame::copyMainScreen_()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const clFrameBufferObject* bound = clFrameBufferObject::getCurrent();
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, m_main->getFrameBuffer());
    // The blit takes corners, not sizes: a viewport of 0, 60, 1280, 600 gives the corners 0, 60
    // and 1280, 660. Only the read binding is changed above, so the picture lands in the target
    // that is bound for drawing.
    glBlitFramebufferEXT(0, 0, m_main->getWidth(), m_main->getHeight(), viewport[0], viewport[1],
                         viewport[0] + viewport[2], viewport[1] + viewport[3], GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, bound != nullptr ? bound->getFrameBuffer() : 0);
    // These switches and the white colour match what drawFullScreen_ leaves behind, so a change to
    // its closing state has to be made here as well.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

GLuint clGraphicFrame::copyScreenShot_()
{
    glpackActiveTexture(GL_TEXTURE0);
    glpackBindTexture(GL_TEXTURE_2D, m_screen_shot_copy);
    // This reads from the bound framebuffer, so the enlarged target must still be bound. The copy
    // was allocated at the same size, so the whole picture fits.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_screen_shot->getWidth(), m_screen_shot->getHeight());
    return m_screen_shot_copy;
}

void clGraphicFrame::drawFullScreen_(GLuint texture, int width, int height, clScreenCorrection* correction)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
    // The projection stays identity and the mapping goes onto the modelview matrix; the product is
    // the same. The unit square fills the viewport, with x = 0.25 landing at -0.5 in clip space.
    glupackOrtho2D(0.0, 1.0, 0.0, 1.0);
    glpackActiveTexture(GL_TEXTURE0);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    if (correction != nullptr) {
        correction->begin();
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    {
        // The braces end the sampling object straight after the strip, while the texture and the
        // correction program are still in use.
        const clPixelAlignedSampling sampling(texture, width, height);
        DrawUnitStrip();
    }
    glDisable(GL_TEXTURE_2D);
    if (correction != nullptr) {
        correction->end();
    }
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    // Culling and lighting are switched on whatever they were before the call, while depth test,
    // alpha test and blending stay off. Callers that need other state must set it again.
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

void clGraphicFrame::beginSprite()
{
    m_normal->begin();
    m_front->begin();
}

void clGraphicFrame::endSprite()
{
    m_normal->end();
    m_front->end();
}

void clGraphicFrame::endFrame(bool compose)
{
    endSprite();
    // Both lists are drawn while the frame's target is still bound, so they become part of the
    // picture composed below. The front list comes second and so covers the normal one.
    m_normal->draw();
    m_front->draw();
    if (!compose) {
        return;
    }
    if (m_main_screen) {
        // The unbind comes before the flip, because flipMainScreen copies onto whatever target is
        // bound at that moment.
        unbindMainScreen();
        flipMainScreen();
    } else {
        unbindSequence();
        flipSequence(false);
    }
}

void clGraphicFrame::drawFader()
{
    m_fader->update();
    m_fader->draw();
}

GLuint clGraphicFrame::getEnvironmentTexture() const { return m_sequence->getBackTexture(); }

// ---- monotone filter ----

void clMonotoneFilter::draw(GLuint texture)
{
    // Disabled means that nothing is drawn, not that the texture is copied unchanged.
    if (!m_enable) {
        return;
    }
    m_shader.bind();
    m_shader.setUniform1i(0, 0);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    // The shader's alpha sets the weight: at 0.25 a quarter of the result is the filtered picture
    // and the rest is what was there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawScreen();
    m_shader.unbind();
    glDisable(GL_TEXTURE_2D);
}
