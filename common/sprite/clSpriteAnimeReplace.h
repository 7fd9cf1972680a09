#pragma once

// Anything an animation can place where one of its images would be drawn: each frame
// the animation hands it the part's placement, depth and colour transform (256 = 1.0),
// and the object draws itself when its owner draws it. Not owned by the animation.
class clSpriteAnimeReplace {
public:
    virtual ~clSpriteAnimeReplace() = default;
    // True for objects that take the whole 2×3 matrix through setMatrix.
    virtual bool isMatrixType() const { return false; }
    // Six floats: M00, M01, TX, M10, M11, TY.
    virtual void setMatrix(float const*) {}
    virtual void setScale(float x, float y) = 0;
    virtual void setPosition(float x, float y) = 0;
    virtual void setZ(float z) = 0;
    virtual void setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa) = 0;
};
