/*
 * Plays a short scripted burst of growing sprites that distort the picture behind them. `setLevel`
 * chooses a command table and starts the flash; each `update` lets `runScript_` spawn what is due,
 * then `moveSprite_` ages every live sprite and works out where its grid points lie on the screen
 * and how far they moved. `draw` hands those positions and motions to the shader as texture
 * coordinates, with the blur target's picture on unit 1. Script and sprites are separate: ending
 * the script leaves live sprites running.
 */
#include "effect/clScreenEffectDash.h"

#include <cmath>

#include "common/fbo.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/ScreenPass.h"

namespace nsDash {

// `setLevel` reads this table and the next only for levels 1 to 4, so entry 0 is a filler there.
const float FadeLevel[LEVELS] = {1.0f, 0.65f, 0.5f, 0.5f, 0.5f};
const float FadeTimer[LEVELS] = {0.0f, 0.4f, 0.4f, 0.4f, 0.4f};
const float CenterPosX = DRAW_SCREEN_W * 0.5f;
// Sprite positions count y downward, so the factor 1.1 puts the centre 55% of the way down the
// screen.
const float CenterPosY = DRAW_SCREEN_H * 0.5f * 1.1f;

namespace {

constexpr const char* TEXTURE_DIR = "./data/texture/";
constexpr const char* TEXTURE_FILE = "ef_bt_flc04.dds";
constexpr float FOLLOW = 0.985f;
constexpr float DEGREE = 0.017453292519943295f;
constexpr int GRID = 5;
// Uniform slots.
constexpr int BASE_TEX = 0;
constexpr int FRAME_TEX = 1;

// Velocity, rotation speed and alpha speed are all 0: such a sprite stays in place and only grows,
// from scale 5 by `scaleSpeed` a frame. Texture 0 is the one file the constructor loads.
stCommand Sprite(int start, int life, float rotation, float scaleSpeed)
{
    return {start,      0,    life,  {CenterPosX, CenterPosY, 0}, rotation, 5.0f, 1.0f, {0, 0, 0}, 0.0f,
            scaleSpeed, 0.0f, FOLLOW};
}
constexpr stCommand End(int start) { return {start, -1, 0, {}, 0, 0, 0, {}, 0, 0, 0, 0}; }

struct stGrid {
    float vertex[POINTS][2];
    float texCoord[POINTS][2];
    unsigned short index[INDICES];
};

// Rows run from top to bottom, five points each, over -5..5 both ways. Point 7 is row 1, column 2:
// vertex (0, 2.5), texture coordinate (0.5, 0.75). The 4 x 4 cells of two triangles fill exactly
// the 96 indices.
stGrid MakeGrid()
{
    stGrid grid{};
    for (int k = 0; k < POINTS; ++k) {
        const int row = k / GRID;
        const int column = k % GRID;
        grid.vertex[k][0] = -5.0f + 2.5f * static_cast<float>(column);
        grid.vertex[k][1] = 5.0f - 2.5f * static_cast<float>(row);
        grid.texCoord[k][0] = 0.25f * static_cast<float>(column);
        grid.texCoord[k][1] = 1.0f - 0.25f * static_cast<float>(row);
    }
    int n = 0;
    for (int row = 0; row < GRID - 1; ++row) {
        for (int column = 0; column < GRID - 1; ++column) {
            const auto a = static_cast<unsigned short>(GRID * row + column);
            // Cell 0 gives 0, 5, 1 and 1, 5, 6. Both triangles wind counter-clockwise with y up;
            // the top-down projection in `draw` reverses that, which is why front faces are culled
            // there.
            const unsigned short cell[6] = {a,
                                            static_cast<unsigned short>(a + GRID),
                                            static_cast<unsigned short>(a + 1),
                                            static_cast<unsigned short>(a + 1),
                                            static_cast<unsigned short>(a + GRID),
                                            static_cast<unsigned short>(a + GRID + 1)};
            for (const unsigned short i : cell) {
                grid.index[n++] = i;
            }
        }
    }
    return grid;
}

const stGrid Grid = MakeGrid();

}  // namespace

// Start frames must not decrease within a row, since `runScript_` stops at the first command that
// is not due yet. The zeroed entries after `End` are not reached. A sprite may outlive its script:
// level 4's second one has a life of 180 while the script ends at frame 60.
const stCommand Data[LEVELS][COMMANDS] = {
    {End(60)},
    {Sprite(2, 60, 0.0f, 6.0f), Sprite(5, 45, 180.0f, 3.2f), End(60)},
    {Sprite(2, 60, 0.0f, 6.0f), Sprite(5, 60, 180.0f, 3.0f), End(60)},
    {Sprite(2, 60, 0.0f, 6.0f), Sprite(5, 60, 180.0f, 3.0f), End(60)},
    {Sprite(0, 120, 0.0f, 6.0f), Sprite(5, 180, 180.0f, 3.4f), End(60)},
};

}  // namespace nsDash

clScreenEffect::clDash::clDash() : m_sprites(SPRITES), m_flash(nullptr)
{
    if (mm_control_texture != nullptr) {
        // A command's texture number indexes this list. Without the texture table it stays empty
        // and `draw` leaves the sprites out.
        m_textures.push_back(clMMTEXCTRL::setTexture(nsDash::TEXTURE_DIR, nsDash::TEXTURE_FILE, false));
    }
    if (clShaderManager::getInstance() != nullptr) {
        m_shader = std::make_unique<clShader>(SHADER_SLIP_STREAM);
        m_shader->bind();
        m_shader->setUniform1i(nsDash::BASE_TEX, 0);
        m_shader->setUniform1i(nsDash::FRAME_TEX, 1);
        m_shader->unbind();
    }
    m_flash.setFade(1.0f, 1.0f, 0.0f, true);
}

clScreenEffect::clDash::~clDash()
{
    for (const int slot : m_textures) {
        if (slot >= 0) {
            clMMTEXCTRL::releaseTexture(slot);
        }
    }
}

void clScreenEffect::clDash::setLevel(int level)
{
    const int old = m_level;
    m_level = level < 0 ? 0 : level >= nsDash::LEVELS ? 3 : level;
    // A level that is set again while its script runs neither restarts it nor flashes again; only
    // a change from 0 does.
    if (old != 0) {
        if (m_level == 0) {
            m_frame = 0;
            m_command = 0;
        }
        return;
    }
    if (m_level != 0) {
        m_flash.setFade(nsDash::FadeLevel[m_level], 1.0f, nsDash::FadeTimer[m_level], false);
        m_frame = 0;
        m_command = 0;
    }
}

int clScreenEffect::clDash::searchSpace_() const
{
    for (int i = 0; i < SPRITES; ++i) {
        if (!m_sprites[static_cast<std::size_t>(i)].live) {
            return i;
        }
    }
    // With all slots taken, slot 0 is given up and its sprite is replaced.
    return 0;
}

void clScreenEffect::clDash::spawn_(const nsDash::stCommand& command)
{
    stSprite& sprite = m_sprites[static_cast<std::size_t>(searchSpace_())];
    // Replacing a live sprite leaves the number of live ones as it was, so only a free slot
    // counts.
    if (!sprite.live) {
        ++m_live;
    }
    // The reset also puts the age back to 0, so the new sprite takes no motion from the slot's old
    // trail.
    sprite = stSprite{};
    sprite.live = true;
    sprite.texture = command.texture;
    sprite.life = command.life;
    for (int i = 0; i < 3; ++i) {
        sprite.pos[i] = command.pos[i];
        sprite.velocity[i] = command.velocity[i];
    }
    sprite.rotation = command.rotation;
    sprite.scale = command.scale;
    sprite.alpha = command.alpha;
    sprite.rotationSpeed = command.rotationSpeed;
    sprite.scaleSpeed = command.scaleSpeed;
    sprite.alphaSpeed = command.alphaSpeed;
    sprite.follow = command.follow;
}

void clScreenEffect::clDash::runScript_()
{
    // Counts from 0 and advances even when nothing is due: a command with start frame 2 runs in
    // the third update after the start.
    const int frame = m_frame++;
    while (m_command < nsDash::COMMANDS) {
        const nsDash::stCommand& command = nsDash::Data[m_level][m_command];
        if (command.startFrame > frame) {
            return;
        }
        // Going back to level 0 lets the next `setLevel` above 0 start a fresh burst.
        if (command.texture < 0) {
            m_level = 0;
            m_frame = 0;
            m_command = 0;
            return;
        }
        spawn_(command);
        ++m_command;
    }
}

void clScreenEffect::clDash::end_(stSprite& sprite)
{
    sprite.live = false;
    --m_live;
}

void clScreenEffect::clDash::moveSprite_(stSprite& sprite)
{
    // A life of 0 means no time limit. Otherwise the spawning frame already takes one off, so a
    // life of 60 ends on the 60th move and is drawn at most 59 times.
    if (sprite.life != 0 && --sprite.life <= 0) {
        end_(sprite);
        return;
    }
    const float r = std::fmod(sprite.rotation, 360.0f) * nsDash::DEGREE;
    const float s = std::sin(r) * sprite.scale;
    const float c = std::cos(r) * sprite.scale;
    for (int k = 0; k < nsDash::POINTS; ++k) {
        const float gx = nsDash::Grid.vertex[k][0];
        const float gy = nsDash::Grid.vertex[k][1];
        float* current = sprite.current[k];
        // The same rotate, scale and move as in `drawSprite_`, but brought to 0..1 with y up to
        // look up the picture. The middle grid point of a burst sprite comes out at (0.5, 0.45).
        current[0] = (sprite.pos[0] + c * gx - s * gy) / static_cast<float>(DRAW_SCREEN_W);
        current[1] = 1.0f - (sprite.pos[1] + s * gx + c * gy) / static_cast<float>(DRAW_SCREEN_H);
        for (int a = 0; a < 2; ++a) {
            // At age 0 there is no earlier position to compare with, so the motion is 0. The trail
            // is then set ahead of the point by this motion, and the next frame measures from
            // there.
            sprite.motion[k][a] = sprite.age > 0 ? (current[a] - sprite.trail[k][a]) * sprite.follow : 0.0f;
            sprite.trail[k][a] = current[a] + sprite.motion[k][a];
        }
    }
    ++sprite.age;
    sprite.scale += sprite.scaleSpeed;
    sprite.rotation += sprite.rotationSpeed;
    for (int i = 0; i < 3; ++i) {
        sprite.pos[i] += sprite.velocity[i];
    }
    sprite.alpha += sprite.alphaSpeed;
    if (sprite.scale <= 0.0f || sprite.alpha <= 0.0f) {
        end_(sprite);
    }
}

void clScreenEffect::clDash::update()
{
    // Spawning comes before moving, so a new sprite has its grid positions filled in before it is
    // first drawn.
    if (m_level != 0) {
        runScript_();
    }
    for (stSprite& sprite : m_sprites) {
        if (sprite.live) {
            moveSprite_(sprite);
        }
    }
    m_flash.update();
}

void clScreenEffect::clDash::drawSprite_(const stSprite& sprite, int& boundSlot)
{
    const int slot = m_textures[static_cast<std::size_t>(sprite.texture)];
    // Sprites that follow each other with the same texture share one bind; the caller keeps
    // `boundSlot` across the loop.
    if (slot != boundSlot) {
        glpackBindTexture(GL_TEXTURE_2D, slot >= 0 ? mm_control_texture[slot].texture : 0);
        boundSlot = slot;
    }
    glpackPushMatrix();
    glpackTranslatef(sprite.pos[0], sprite.pos[1], sprite.pos[2]);
    glpackRotatef(sprite.rotation, 0.0f, 0.0f, 1.0f);
    glpackScalef(sprite.scale, sprite.scale, sprite.scale);
    glColor4f(1.0f, 1.0f, 1.0f, sprite.alpha);
    GLSetRenderMatrix();
    glBegin(GL_TRIANGLES);
    for (const unsigned short k : nsDash::Grid.index) {
        glMultiTexCoord2fv(GL_TEXTURE0, nsDash::Grid.texCoord[k]);
        glMultiTexCoord2fv(GL_TEXTURE1, sprite.current[k]);
        glMultiTexCoord2fv(GL_TEXTURE2, sprite.motion[k]);
        glVertex2fv(nsDash::Grid.vertex[k]);
    }
    glEnd();
    glpackPopMatrix();
}

void clScreenEffect::clDash::draw()
{
    const clScreenEffect* screen = clScreenEffect::getInstance();
    if (screen == nullptr) {
        return;
    }
    if (m_live != 0 && m_shader && screen->getBlurBuffer() != nullptr && !m_textures.empty()) {
        glpackActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glpackBindTexture(GL_TEXTURE_2D, screen->getBlurBuffer()->getTexture());
        glEnable(GL_BLEND);
        // A fragment replaces the picture outright instead of mixing with it; the alpha test below
        // decides which fragments get that far.
        glBlendFunc(GL_ONE, GL_ZERO);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.01f);
        glEnable(GL_DEPTH_TEST);
        glpackDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        glpackCullFace(GL_FRONT);
        glDisable(GL_LIGHTING);
        nsScreenPass::PushScreenMatrices(0.0f, static_cast<float>(DRAW_SCREEN_W), static_cast<float>(DRAW_SCREEN_H),
                                         0.0f);
        glpackActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        m_shader->bind();
        // Differs from real slots and from -1, so the first sprite always binds its texture.
        int boundSlot = -2;
        for (const stSprite& sprite : m_sprites) {
            if (sprite.live) {
                drawSprite_(sprite, boundSlot);
            }
        }
        nsScreenPass::PopScreenMatrices();
        m_shader->unbind();
        glpackActiveTexture(GL_TEXTURE1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
        glpackActiveTexture(GL_TEXTURE0);
        glDisable(GL_TEXTURE_2D);
    }
    // Outside the condition, so the flash is drawn even when no sprite is live or the shader is
    // absent.
    m_flash.draw();
}
