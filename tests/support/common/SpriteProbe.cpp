/*
 * Turns the packets of a sprite list into plain records a test can compare, working position, size
 * and angle back out of the four corners. SpritesOfImage then narrows such a result to one image,
 * keeping its order. The records hold values, not references into the list.
 */
#include "tests/support/common/SpriteProbe.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clSpriteManager.h"

std::vector<stProbedSprite> ProbeSprites(const clSpriteManager* list)
{
    if (list == nullptr) {
        const clGraphicFrame* frame = clGraphicFrame::getInstance();
        list = frame != nullptr ? frame->getSpriteManager() : nullptr;
    }
    std::vector<stProbedSprite> sprites;
    // With no graphic frame, or no list on it, the result is empty.
    if (list == nullptr) {
        return sprites;
    }
    for (const clSpriteManager::clPacket_& packet : list->getFramePackets()) {
        stProbedSprite sprite;
        sprite.image = packet.image;
        const auto& v = packet.vertex;
        sprite.x = v[0][0];
        sprite.y = v[0][1];
        sprite.centreX = (v[0][0] + v[1][0] + v[2][0] + v[3][0]) / 4.0f;
        sprite.centreY = (v[0][1] + v[1][1] + v[2][1] + v[3][1]) / 4.0f;
        // Width and height are lengths of edges, not extents on the screen, so they hold for a
        // turned sprite: a top edge from (0, 0) to (3, 4) gives width 5 and rotation about 0.93.
        sprite.rotation = std::atan2(v[1][1] - v[0][1], v[1][0] - v[0][0]);
        sprite.width = std::hypot(v[1][0] - v[0][0], v[1][1] - v[0][1]);
        sprite.height = std::hypot(v[3][0] - v[0][0], v[3][1] - v[0][1]);
        sprite.uvLeft = packet.uv[0][0];
        sprite.uvTop = packet.uv[0][1];
        sprite.uvRight = packet.uv[2][0];
        sprite.uvBottom = packet.uv[2][1];
        std::copy(std::begin(packet.modulate), std::end(packet.modulate), sprite.modulate);
        std::copy(std::begin(packet.offset), std::end(packet.offset), sprite.offset);
        sprites.push_back(sprite);
    }
    return sprites;
}

std::vector<stProbedSprite> SpritesOfImage(const std::vector<stProbedSprite>& sprites, int image)
{
    std::vector<stProbedSprite> found;
    std::copy_if(sprites.begin(), sprites.end(), std::back_inserter(found),
                 [image](const stProbedSprite& sprite) { return sprite.image == image; });
    return found;
}
