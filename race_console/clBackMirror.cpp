/*
 * Draws the scene behind the camera into an off-screen target and shows it as a mirrored strip.
 * Bind saves the caller's view and model-view matrix and unbind puts them back, so the two must
 * come as a pair around the scene, with the strip drawn afterwards. The picture stays in the
 * target until the next bind clears it.
 */
#include "race_console/clBackMirror.h"

#include "common/fbo.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"

namespace {

constexpr auto ScreenW = static_cast<float>(SCREEN_W);
constexpr auto ScreenH = static_cast<float>(SCREEN_H);
constexpr float Position[2] = {ScreenW / 2.0f, 40.0f};
constexpr float Size[2] = {256.0f, 64.0f};
constexpr float SizeW = Size[0] / 2.0f;
constexpr float SizeH = Size[1] / 2.0f;
// The share of the target's height cut off so that the strip keeps the scene's
// proportions.
constexpr float TexCoordY = (Size[0] * ScreenH / ScreenW - Size[1]) / Size[0];

}  // namespace

clBackMirror::clBackMirror()
    : m_target(std::make_unique<clFrameBufferObject>(FBO_BACK_MIRROR)),
      m_view(std::make_unique<clMMVIEW>(0, 0, SCREEN_W, SCREEN_H, 45.0f, 1.0f, 1500.0f))
{
    m_view->setFrustum();
}

clBackMirror::~clBackMirror() = default;

void clBackMirror::bind()
{
    // Read before the turn below overwrites it.
    glpackGetFloatv(GL_MODELVIEW_MATRIX, m_saved_model_view);
    m_saved_view = clMMVIEW::active;
    m_view->setupView();
    // Matrices multiply on the right, so the scene passes through the camera first and is then
    // turned about the eye; the other order would turn it about the world's origin.
    glpackLoadIdentity();
    glpackRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glpackMultMatrixf(m_saved_model_view);
    m_target->bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void clBackMirror::unbind()
{
    m_target->unbind();
    glpackMatrixMode(GL_MODELVIEW);
    if (m_saved_view != nullptr) {
        m_saved_view->setupView();
    }
    // Loaded, not multiplied: the turned matrix is still current when no view resets it,
    // and multiplying would keep the turn and apply the camera twice.
    glpackLoadMatrixf(m_saved_model_view);
}

void clBackMirror::draw()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    // The strip is wound clockwise on screen, a back face under OpenGL's default front face.
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    glpackOrtho(0.0, ScreenW, ScreenH, 0.0, -1.0, 1.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
    // Centred 40 pixels down with half-height 32, the strip covers rows 8 to 72.
    glpackTranslatef(Position[0], Position[1], 0.0f);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_target->getTexture());
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glpackBegin(GL_TRIANGLE_STRIP);
    // Texture column 1 at the left edge makes the mirror swap. y runs downward, so +SizeH is the
    // lower edge and takes the picture's bottom row.
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(-SizeW, SizeH);
    glTexCoord2f(1.0f, 1.0f - TexCoordY);
    glVertex2f(-SizeW, -SizeH);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(SizeW, SizeH);
    glTexCoord2f(0.0f, 1.0f - TexCoordY);
    glVertex2f(SizeW, -SizeH);
    glEnd();
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}
