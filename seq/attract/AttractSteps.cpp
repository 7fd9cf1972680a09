/*
 * Wraps the screen fader, the file cache, the image table and the frame's sprite list for screens
 * that fade, wait for loading and show one picture. Each helper looks its objects up again on
 * every call and keeps no state of its own.
 */
#include "seq/attract/AttractSteps.h"

#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileCacheManager.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteEntry.h"
#include "common/sprite/clSpriteManager.h"

namespace nsAttractSteps {

void FadeScreenOver(float from, float to, float seconds, bool black)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (clFader* fader = frame != nullptr ? frame->getFader() : nullptr) {
        fader->setFade(from, to, seconds, black);
    }
}

bool CacheLoading()
{
    const clFileCacheManager* cache = clFileCacheManager::getInstance();
    // Without a cache nothing can be pending, so a loop waiting for this to turn false ends at
    // once.
    return cache != nullptr && cache->getLoadWaitCount() > 0;
}

void StopAndConvert()
{
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->stop();
        cache->convert(255);
    }
}

void EnterFullScreenImage(int image, float alpha)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    const float* size = images != nullptr ? images->getSize(image) : nullptr;
    // The size divides the screen's below, so an image with a zero or negative side is dropped
    // just like one without a table entry.
    if (frame == nullptr || size == nullptr || size[0] <= 0.0f || size[1] <= 0.0f) {
        return;
    }
    clSpriteEntry sprite;
    sprite.m_image_id = image;
    // The image table gives the picture's nominal size; a screen picture covers the
    // screen whatever its file's size.
    sprite.m_scale_x = static_cast<float>(DRAW_2D_SCREEN_W) / size[0];
    // Each axis has its own scale, so a picture of another shape is stretched: one half as high as
    // the screen gets 2.0 here.
    sprite.m_scale_y = static_cast<float>(DRAW_2D_SCREEN_H) / size[1];
    sprite.m_modulate[3] = alpha;
    frame->getSpriteManager()->entry(sprite);
}

}  // namespace nsAttractSteps
