/*
 * Spins one image about its centre. run() refills the scene's own sprite list once a frame,
 * between begin() and end(), and then yields; draw() renders what that list holds. The constructor
 * loads the image and the destructor gives back only what the constructor took, going by the two
 * flags it set.
 */
#include "debug/clSeqDebugPernova.h"

#include "common/draw/ScreenShot.h"
#include "common/gl/ScreenSize.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteEntry.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/clLog.h"
#include "debug/DebugKeys.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int SPRITE_CAPACITY = 128;
// In radians, about 0.01308 a frame; after 240 frames the angle is 3.14.
constexpr double TURN_STEP = 3.14 / 240.0;

}  // namespace

clSeqDebugPernova::clSeqDebugPernova() : m_sprites(std::make_unique<clSpriteManager>(SPRITE_CAPACITY))
{
    // Tested before create(), since afterwards an instance exists either way and the destructor
    // could not tell whose it is.
    m_made_images = clImageResourceManager::getInstance() == nullptr;
    clImageResourceManager* images = clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    m_holds_image = images != nullptr && images->load(IMAGE_ID, false);
}

clSeqDebugPernova::~clSeqDebugPernova()
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images != nullptr && m_holds_image) {
        images->free(IMAGE_ID, true);
    }
    // Ended by hand: as a member the list would otherwise outlive the table destroyed below.
    m_sprites.reset();
    if (m_made_images) {
        clImageResourceManager::destroy();
    }
}

void clSeqDebugPernova::run(void*)
{
    while (!nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        m_sprites->begin();
        clSpriteEntry sprite;
        sprite.m_image_id = IMAGE_ID;
        sprite.m_texture = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
        sprite.m_x = SCREEN_W * 0.5f;
        sprite.m_y = SCREEN_H * 0.5f;
        sprite.m_pivot_x = 0.5f;
        sprite.m_pivot_y = 0.5f;
        sprite.m_angle = m_angle;
        m_sprites->entry(sprite);
        m_angle = static_cast<float>(m_angle + TURN_STEP);
        m_sprites->end();
        yield();
    }
    nsDebugKeys::backToTop();
}

void clSeqDebugPernova::draw()
{
    m_sprites->draw();
    if (nsDebugKeys::pressed(nsDebugKeys::DECIDE) && !SavePixels(DUMP_FILE, 0, 0, DUMP_W, DUMP_H)) {
        Log() << "Debug pernova : the screen dump could not be written to " << DUMP_FILE << '\n';
    }
}

void seqDebugPernova(clFiberManager& manager) { CreateScreen<clSeqDebugPernova>(manager); }
