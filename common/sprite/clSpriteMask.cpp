/*
 * Turns two placements recorded from an animation into one masked sprite. A dummy box keeps the
 * matrix and colour values it is given; the mask holds pointers to two such boxes and, on entry,
 * takes the sprite's matrix and colours from the picture box and the mask texture coordinates from
 * both. The boxes must be filled before entry runs and must outlive the mask.
 */
#include "common/sprite/clSpriteMask.h"

#include <algorithm>

#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteEntry.h"
#include "common/sprite/clSpriteManager.h"

namespace {

// Yields 0 by 0 when there is no resource manager or no size for the image; entry relies on this
// to stop before dividing by the mask size.
void ImageSize(int image, float& w, float& h)
{
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    const float* size = images != nullptr ? images->getSize(image) : nullptr;
    w = size != nullptr ? size[0] : 0.0f;
    h = size != nullptr ? size[1] : 0.0f;
}

// The screen corners of an image of w × h placed by a box's matrix.
void Corners(const float* m, float w, float h, float out[4][2])
{
    // The matrix is stored by rows, so a point (u, v) lands at x = a*u + b*v + tx and y = c*u +
    // d*v + ty.
    const float a = m[0], b = m[1], tx = m[2], c = m[3], d = m[4], ty = m[5];
    out[0][0] = tx;
    out[0][1] = ty;
    out[1][0] = tx + a * w;
    out[1][1] = ty + c * w;
    out[2][0] = out[1][0] + b * h;
    out[2][1] = out[1][1] + d * h;
    out[3][0] = tx + b * h;
    out[3][1] = ty + d * h;
}

}  // namespace

void clSpriteAnimeDummyBox::setMatrix(float const* matrix)
{
    std::copy(matrix, matrix + 6, m_matrix);
    m_position[0] = matrix[2];
    m_position[1] = matrix[5];
    m_scale[0] = matrix[0];
    m_scale[1] = matrix[4];
}

void clSpriteAnimeDummyBox::setScale(float x, float y)
{
    m_scale[0] = x;
    m_scale[1] = y;
}

void clSpriteAnimeDummyBox::setPosition(float x, float y)
{
    m_position[0] = x;
    m_position[1] = y;
}

void clSpriteAnimeDummyBox::setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa)
{
    const int multiply[4] = {mr, mg, mb, ma};
    const int add[4] = {ar, ag, ab, aa};
    std::copy(multiply, multiply + 4, m_multiply);
    std::copy(add, add + 4, m_add);
}

// Keeps the box pointers without copying the boxes, so later changes to a box show up in the next
// entry.
void clSpriteMask::init(int image, int maskImage, const clSpriteAnimeDummyBox* pictureBox,
                        const clSpriteAnimeDummyBox* maskBox)
{
    m_image = image;
    m_mask_image = maskImage;
    m_picture_box = pictureBox;
    m_mask_box = maskBox;
    m_active = true;
}

// Divides by w2 and h2, so neither may be zero. For example, with both matrices unscaled and
// unrotated at the same position, a picture 50 wide and a mask 100 wide, the top-right corner
// gives (50 - 100) / 100 + 1 = 0.5: the picture spans the left half of the mask.
void clSpriteMask::maskCoordinates(const clSpriteAnimeDummyBox& picture, float w1, float h1,
                                   const clSpriteAnimeDummyBox& mask, float w2, float h2, float out[4][2])
{
    float c[4][2];
    float d[4][2];
    Corners(picture.m_matrix, w1, h1, c);
    Corners(mask.m_matrix, w2, h2, d);
    const float* m = mask.m_matrix;
    const float uv[4][2] = {{0.0f, 0.0f}, {m[0], m[3]}, {m[0] + m[1], m[3] + m[4]}, {m[1], m[4]}};
    for (int k = 0; k < 4; ++k) {
        out[k][0] = (c[k][0] - d[k][0]) / w2 + uv[k][0];
        out[k][1] = (c[k][1] - d[k][1]) / h2 + uv[k][1];
    }
}

void clSpriteMask::entry(clSpriteManager* manager)
{
    if (!m_active || m_picture_box == nullptr || m_mask_box == nullptr) {
        return;
    }
    manager = SpriteManagerOrDefault(manager);
    float w1 = 0.0f, h1 = 0.0f, w2 = 0.0f, h2 = 0.0f;
    ImageSize(m_image, w1, h1);
    ImageSize(m_mask_image, w2, h2);
    if (manager == nullptr || w2 <= 0.0f || h2 <= 0.0f) {
        return;
    }
    const float* box = m_picture_box->m_matrix;
    clSpriteMatrixEntry sprite;
    sprite.m_image_id = m_image;
    sprite.m_mask_image_id = m_mask_image;
    // The box keeps each translation at the end of its row, while the sprite takes the four linear
    // terms first and then TX and TY, hence the order 0, 1, 3, 4, 2, 5.
    const float matrix[6] = {box[0], box[1], box[3], box[4], box[2], box[5]};
    std::copy(matrix, matrix + 6, sprite.m_matrix);
    for (int k = 0; k < 4; ++k) {
        // Colour values are scaled so that 256 becomes 1.0 and 128 becomes 0.5. A box that never
        // received a colour transform holds zeros and gives a modulate of 0.
        sprite.m_modulate[k] = static_cast<float>(m_picture_box->m_multiply[k]) / 256.0f;
        sprite.m_offset[k] = static_cast<float>(m_picture_box->m_add[k]) / 256.0f;
    }
    float mask[4][2];
    maskCoordinates(*m_picture_box, w1, h1, *m_mask_box, w2, h2, mask);
    for (int k = 0; k < 4; ++k) {
        sprite.m_mask.point[k] = {mask[k][0], mask[k][1]};
    }
    sprite.m_blend_mode = -1;
    manager->entry(sprite);
}
