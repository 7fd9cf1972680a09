/*
 * Turns the placement fields of sprite entries into the four screen-space corners that a sprite
 * manager draws. Each applyUser here asks imageSize_ for the image's pixel size, builds the
 * corners relative to the pivot or the image's top-left, moves them into place and stores them
 * through SetCorners. Vertices and texture points share one corner order, clockwise from the
 * top-left, so a change to one order must be made to the other as well.
 */
#include "common/sprite/clSpriteEntry.h"

#include <cmath>

#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"

namespace {

const clPoint2f FULL_IMAGE[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

void SetCorners(float vertex[4][3], const float corner[4][2], float z)
{
    for (int i = 0; i < 4; ++i) {
        vertex[i][0] = corner[i][0];
        vertex[i][1] = corner[i][1];
        vertex[i][2] = z;
    }
}

}  // namespace

clSpriteRootEntry::clSpriteRootEntry()
{
    for (int i = 0; i < 4; ++i) {
        m_texture.point[i] = FULL_IMAGE[i];
        m_mask.point[i] = FULL_IMAGE[i];
    }
}

void clSpriteRootEntry::imageSize_(float& w, float& h) const
{
    w = 0.0f;
    h = 0.0f;
    // Without an image manager or a known id the size stays (0, 0), and applyUser then collapses
    // the quad to a single point.
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    const float* size = images != nullptr ? images->getSize(m_image_id) : nullptr;
    if (size != nullptr) {
        w = size[0];
        h = size[1];
    }
}

void clSpriteEntry::applyUser()
{
    float w = 0.0f;
    float h = 0.0f;
    imageSize_(w, h);
    // The pivot in pixels. An image 100 wide with pivot 0.5 and scale 2 runs from −100 to 100
    // around m_x.
    const float e = w * m_pivot_x;
    const float g = h * m_pivot_y;
    const float left = (0.0f - e) * m_scale_x;
    const float right = (w - e) * m_scale_x;
    const float top = (0.0f - g) * m_scale_y;
    const float bottom = (h - g) * m_scale_y;
    float corner[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    // The turn comes after the scale and before the move, so it is about the pivot; with y down, a
    // positive angle turns clockwise on the screen.
    if (m_angle != 0.0f) {
        const float c = std::cos(m_angle);
        const float s = std::sin(m_angle);
        for (float* p : corner) {
            const float x = p[0];
            const float y = p[1];
            p[0] = c * x - s * y;
            p[1] = s * x + c * y;
        }
    }
    for (float* p : corner) {
        p[0] += m_x;
        p[1] += m_y;
    }
    SetCorners(m_vertex, corner, m_z);
}

clSpriteEntryUV::clSpriteEntryUV(const stImageUVData& row)
{
    m_image_id = row.image;
    m_texture.point[0] = {row.left, row.top};
    m_texture.point[1] = {row.right, row.top};
    m_texture.point[2] = {row.right, row.bottom};
    m_texture.point[3] = {row.left, row.bottom};
    // applyUser multiplies the whole image's size by the scale, so the row's width works as a
    // fraction of it: 0.25 of a 512-pixel image gives a quad 128 pixels wide.
    m_scale_x = row.width;
    m_scale_y = row.height;
    m_uv_width = row.width;
    m_uv_height = row.height;
    m_pivot_x = row.pivotX;
    m_pivot_y = row.pivotY;
}

void clSpriteMatrixEntry::applyUser()
{
    float w = 0.0f;
    float h = 0.0f;
    imageSize_(w, h);
    const float* m = m_matrix;
    const float local[4][2] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    float corner[4][2];
    for (int i = 0; i < 4; ++i) {
        corner[i][0] = m[0] * local[i][0] + m[1] * local[i][1] + m[4];
        corner[i][1] = m[2] * local[i][0] + m[3] * local[i][1] + m[5];
    }
    SetCorners(m_vertex, corner, m_z);
}

void clSpriteMatrixEntryUV::applyUser()
{
    float w = 0.0f;
    float h = 0.0f;
    imageSize_(w, h);
    const float e = w * m_pivot_x;
    const float g = h * m_pivot_y;
    const float* m = m_matrix;
    const float local[4][2] = {{-e, -g}, {w - e, -g}, {w - e, h - g}, {-e, h - g}};
    float corner[4][2];
    for (int i = 0; i < 4; ++i) {
        // The scale acts on the pivot-relative corner before the matrix does, so the pivot itself
        // lands on (m4, m5) whatever the scale.
        corner[i][0] = m[0] * m_scale_x * local[i][0] + m[1] * m_scale_y * local[i][1] + m[4];
        corner[i][1] = m[2] * m_scale_x * local[i][0] + m[3] * m_scale_y * local[i][1] + m[5];
    }
    SetCorners(m_vertex, corner, m_z);
}
