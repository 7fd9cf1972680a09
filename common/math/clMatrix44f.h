#pragma once

namespace nsSystem::nsMath {

// A 4 × 4 float matrix in column-major order, the layout GL loads: element 12, 13, 14
// hold the translation.
struct clMatrix44f {
    float m[16];

    static clMatrix44f identity()
    {
        clMatrix44f r{};
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    // The matrix of 16 column-major elements.
    static clMatrix44f from(const float* elements)
    {
        clMatrix44f r;
        for (int i = 0; i < 16; ++i) {
            r.m[i] = elements[i];
        }
        return r;
    }

    // The product this × rhs, GL's post-multiplication order.
    clMatrix44f operator*(const clMatrix44f& rhs) const
    {
        clMatrix44f r{};
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += m[k * 4 + row] * rhs.m[col * 4 + k];
                }
                r.m[col * 4 + row] = sum;
            }
        }
        return r;
    }

    // The product this × rhs of two affine matrices: the upper three rows are computed,
    // the bottom row is 0, 0, 0, 1.
    clMatrix44f affineProduct(const clMatrix44f& rhs) const
    {
        clMatrix44f r{};
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 3; ++row) {
                float sum = col == 3 ? m[12 + row] : 0.0f;
                for (int k = 0; k < 3; ++k) {
                    sum += m[k * 4 + row] * rhs.m[col * 4 + k];
                }
                r.m[col * 4 + row] = sum;
            }
        }
        r.m[15] = 1.0f;
        return r;
    }

    // The general inverse (adjugate over determinant); false, leaving `out` alone, when
    // the determinant is 0.
    bool inverse(clMatrix44f* out) const;

    bool operator==(const clMatrix44f& rhs) const
    {
        for (int i = 0; i < 16; ++i) {
            if (m[i] != rhs.m[i]) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace nsSystem::nsMath
