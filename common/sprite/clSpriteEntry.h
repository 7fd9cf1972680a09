#pragma once

#include <cstdio>

struct stImageUVData;

// The pixel space of sprites: origin top-left, y down.
constexpr int DRAW_2D_SCREEN_W = 1360;
constexpr int DRAW_2D_SCREEN_H = 768;

struct clPoint2f {
    float x;
    float y;
};

// A fixed polygon of N points.
template <class T, unsigned N = 4>
struct tePolygon {
    T point[N];

    // The address of point i; an index out of range is reported and gives point 0.
    T* getArray(unsigned i)
    {
        if (i >= N) {
            std::printf("invalidate range %u\n", i);
            return &point[0];
        }
        return &point[i];
    }
};

// The base of every sprite draw entry: one textured quad in screen space. Users
// usually build entries on their stack and hand them to a sprite manager, which copies
// them; applyUser computes the vertices once from the class's own fields.
class clSpriteRootEntry {
public:
    clSpriteRootEntry();
    virtual ~clSpriteRootEntry() = default;
    // The root's vertices are the caller's own.
    virtual void applyUser() {}

    int m_image_id = -1;
    int m_mask_image_id = -1;
    float m_vertex[4][3] = {};  // top-left, top-right, bottom-right, bottom-left
    float m_sort_key = 0.0f;
    tePolygon<clPoint2f> m_texture;
    tePolygon<clPoint2f> m_mask;
    float m_modulate[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_depth_test = false;
    bool m_depth_write = false;
    int m_blend_mode = -1;
    bool m_applied = false;

protected:
    // The image's size in pixels, (0, 0) for an id the image table does not know.
    void imageSize_(float& w, float& h) const;
};

// A sprite placed by position, scale, pivot (fractions of the image size) and angle.
class clSpriteEntry : public clSpriteRootEntry {
public:
    void applyUser() override;

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_pivot_x = 0.0f;
    float m_pivot_y = 0.0f;
    float m_angle = 0.0f;  // radians
};

// A sprite of one rectangle of an atlas image (a row of the image UV table).
class clSpriteEntryUV : public clSpriteEntry {
public:
    clSpriteEntryUV() = default;
    explicit clSpriteEntryUV(const stImageUVData& row);

    float m_uv_width = 1.0f;
    float m_uv_height = 1.0f;
};

// A sprite mapped by a 2×3 matrix: x' = m0·x + m1·y + m4, y' = m2·x + m3·y + m5.
class clSpriteMatrixEntry : public clSpriteRootEntry {
public:
    void applyUser() override;

    float m_matrix[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float m_z = 0.0f;
};

// A matrix sprite turned about its pivot and scaled before the matrix applies.
class clSpriteMatrixEntryUV : public clSpriteRootEntry {
public:
    void applyUser() override;

    float m_matrix[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float m_z = 0.0f;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_pivot_x = 0.0f;
    float m_pivot_y = 0.0f;
};
