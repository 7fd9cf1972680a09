#pragma once

#include "common/sprite/clSpriteAnimeReplace.h"

class clSpriteManager;

// Stands in for an image of an animation and only records where the animation would
// have drawn it: the whole matrix, and position and scale taken from it.
class clSpriteAnimeDummyBox : public clSpriteAnimeReplace {
public:
    bool isMatrixType() const override { return true; }
    // Six floats: M00, M01, TX, M10, M11, TY.
    void setMatrix(float const* matrix) override;
    void setScale(float x, float y) override;
    void setPosition(float x, float y) override;
    void setZ(float) override {}
    void setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa) override;

    float m_matrix[6] = {};
    float m_position[2] = {};
    float m_scale[2] = {1.0f, 1.0f};
    int m_multiply[4] = {};
    int m_add[4] = {};
};

// One image shown through the shape of another inside a single sprite, the two images
// placed by two boxes.
class clSpriteMask {
public:
    void init(int image, int maskImage, const clSpriteAnimeDummyBox* pictureBox, const clSpriteAnimeDummyBox* maskBox);
    // Registers the masked sprite; a null manager selects the graphic frame's normal list.
    void entry(clSpriteManager* manager);
    // The mask texture coordinates of the picture's four corners (top-left, top-right,
    // bottom-right, bottom-left), from the two boxes and the two image sizes.
    static void maskCoordinates(const clSpriteAnimeDummyBox& picture, float w1, float h1,
                                const clSpriteAnimeDummyBox& mask, float w2, float h2, float out[4][2]);
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    int m_image = 0;
    int m_mask_image = 0;
    const clSpriteAnimeDummyBox* m_picture_box = nullptr;
    const clSpriteAnimeDummyBox* m_mask_box = nullptr;
};
