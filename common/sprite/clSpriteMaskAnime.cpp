/*
 * Shows one animation through the shape of another in two ways. The first class draws in passes
 * through the sprite manager, using an off-screen target and a shader; the second lets the
 * animations place two boxes and registers one sprite from them, so its update must run before
 * entry.
 */
#include "common/sprite/clSpriteMaskAnime.h"

#include "common/gl/glpack.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"

namespace {

// These select the shader's uniforms and are not texture units: the picture uniform is given unit
// 1 and the mask uniform unit 0.
constexpr int UNIFORM_TEXTURE = 0;
constexpr int UNIFORM_MASK_TEXTURE = 1;

void StartLooping(clSpriteAnime& anime, int id) { anime.setAnime(id, ANM_LOOP, 0, 0, 1); }

}  // namespace

clSpriteMaskAnime::clSpriteMaskAnime() : m_target(FBO_MASK), m_shader(SHADER_ALPHA_MASK) {}

void clSpriteMaskAnime::init(int pictureAnime, int maskAnime)
{
    m_active = true;
    StartLooping(m_picture, pictureAnime);
    StartLooping(m_mask, maskAnime);
}

void clSpriteMaskAnime::update()
{
    m_picture.update();
    m_mask.update();
}

void clSpriteMaskAnime::draw(clSpriteManager* manager)
{
    if (!m_active) {
        return;
    }
    if (manager != nullptr) {
        m_picture.setSpriteManager(manager);
        m_mask.setSpriteManager(manager);
    }
    manager = SpriteManagerOrDefault(manager);
    if (manager == nullptr) {
        return;
    }
    // Sends out the sprites gathered so far before the target is bound; otherwise they would land
    // in the off-screen picture instead of beneath the result.
    manager->end();
    manager->draw();

    m_target.bind();
    // The clear colour is global GL state, so it is saved and put back around the clear to
    // transparent black.
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    manager->begin();
    m_picture.draw();
    manager->end();
    manager->draw();
    m_target.unbind();

    m_shader.bind();
    m_shader.setUniform1i(UNIFORM_TEXTURE, 1);
    m_shader.setUniform1i(UNIFORM_MASK_TEXTURE, 0);
    // Unit 0 stays free for the mask sprites' own images. The active unit must return to 0 before
    // the manager draws them.
    glpackActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_target.getTexture());
    glpackActiveTexture(GL_TEXTURE0);

    manager->begin();
    m_mask.draw();
    manager->end();
    manager->draw();

    glpackActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glpackActiveTexture(GL_TEXTURE0);
    m_shader.unbind();
    // Reopens the manager that was ended above, so callers can go on registering.
    manager->begin();
}

clSpriteMaskAnimeSimple::clSpriteMaskAnimeSimple() : m_sprite_mask(std::make_unique<clSpriteMask>()) {}

clSpriteMaskAnimeSimple::~clSpriteMaskAnimeSimple() = default;

void clSpriteMaskAnimeSimple::init(int pictureAnime, int maskAnime, int image, int maskImage)
{
    m_active = true;
    StartLooping(m_picture, pictureAnime);
    StartLooping(m_mask, maskAnime);
    m_picture.setImageReplace(image, &m_picture_box);
    m_mask.setImageReplace(maskImage, &m_mask_box);
    // The mask points at this object's own boxes, which is why the class must not be copied.
    m_sprite_mask->init(image, maskImage, &m_picture_box, &m_mask_box);
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return;
    }
    images->load(image, false);
    images->load(maskImage, false);
    const int texture = images->getTextureHandle(maskImage);
    // Where the picture reaches past the mask, its coordinates leave the range 0 to 1; clamping
    // stretches the edge texels there, while GL's default would repeat the mask. The setting stays
    // with the texture, so other users of the image get it too.
    if (texture >= 0) {
        glpackBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glpackBindTexture(GL_TEXTURE_2D, 0);
    }
}

void clSpriteMaskAnimeSimple::update()
{
    m_picture.update();
    m_mask.update();
    // Drawing is what hands the boxes their matrices and colours; without it entry would use the
    // previous placement.
    m_picture.draw();
    m_mask.draw();
}

void clSpriteMaskAnimeSimple::entry(clSpriteManager* manager)
{
    if (m_active) {
        m_sprite_mask->entry(manager);
    }
}
